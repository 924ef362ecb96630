/*
 * Saves a variable's value, sets a new one and undoes that on destruction; an empty before_ means
 * it was unset, which differs from an empty value.
 */
#include "support/scoped_env.hpp"

#include <stdlib.h>

#include <utility>

namespace talvenik::test {

ScopedEnv::ScopedEnv(std::string name, const std::string& value) : name_(std::move(name)) {
  if (const char* now = getenv(name_.c_str())) before_ = now;
  setenv(name_.c_str(), value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (before_)
    setenv(name_.c_str(), before_->c_str(), 1);
  else
    unsetenv(name_.c_str());
}

}  // namespace talvenik::test
