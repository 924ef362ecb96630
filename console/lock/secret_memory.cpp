#include "console/lock/secret_memory.hpp"

#include <sys/mman.h>
#include <sys/prctl.h>

namespace talvenik {

namespace {

constexpr std::size_t page = 4096;
alignas(page) char secret_page[page];
static_assert(secret_capacity < page);

char* locked_page() {
  static const bool locked = [] {
    // Without the lock in memory (a small RLIMIT_MEMLOCK) the page still
    // stays out of core files, and the process is not dumpable at all.
    madvise(secret_page, page, MADV_DONTDUMP);
    return mlock(secret_page, page) == 0;
  }();
  static_cast<void>(locked);
  return secret_page;
}

}  // namespace

std::span<char> secret_buffer() {
  return {locked_page(), secret_capacity};
}

std::span<char> secret_keys() {
  return {locked_page() + secret_capacity, page - secret_capacity};
}

void make_undumpable() {
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}

}  // namespace talvenik
