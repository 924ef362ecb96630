// Preloaded into the lock by its tests, to catch it at two moments from
// outside:
// - TALVENIK_TEST_SIGNAL_WHILE_PARSING=N: the process is sent signal N as
//   it first reads its options, before its own signal actions are set, as
//   a key typed at once would send it;
// - TALVENIK_TEST_STOP_BEFORE_EXIT=1: it stops itself just before it
//   exits, for a look at its memory as it ends.
#include <dlfcn.h>
#include <getopt.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>

namespace {

template <typename Call>
Call next_definition(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int getopt_long(int argc, char* const* argv, const char* letters,
                           const struct option* names, int* index) noexcept {
  static bool sent = false;
  if (!sent) {
    sent = true;
    if (const char* number = std::getenv("TALVENIK_TEST_SIGNAL_WHILE_PARSING"))
      kill(getpid(), std::atoi(number));
  }
  using Call = int (*)(int, char* const*, const char*, const struct option*, int*);
  static const Call next = next_definition<Call>("getopt_long");
  return next(argc, argv, letters, names, index);
}

extern "C" void _exit(int status) {
  if (std::getenv("TALVENIK_TEST_STOP_BEFORE_EXIT")) raise(SIGSTOP);
  next_definition<void (*)(int)>("_exit")(status);
  __builtin_unreachable();
}
