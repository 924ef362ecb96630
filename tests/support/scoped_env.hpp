// An environment variable set for the life of an object.
#pragma once

#include <optional>
#include <string>

namespace talvenik::test {

// Sets `name` to `value`; the object's end puts back the value it had, or
// unsets it again.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::string& value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> before_;
};

}  // namespace talvenik::test
