// A ported program's usual opening: both namespaces at once. No name of the
// library may clash with one of the standard library's.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "talvenik/dialogue.hpp"

using namespace std;
using namespace talvenik;

namespace {

TEST(Namespaces, RuntimeErrorIsTheStandardLibrarys) {
  EXPECT_THROW(throw runtime_error("x"), std::runtime_error);
  string text = "a";
  EXPECT_EQ(trimmed_length(text), 1);
}

}  // namespace
