// talvenik's main: the front door. What only the lock needs (PAM and the
// libraries it loads) is linked into the lock program alone, which --lock
// runs in this one's place with the same arguments: the pictures start
// without loading it.
#include "console/lock/lock_program.hpp"
#include "console/output/signals.hpp"
#include "front/front_door.hpp"
#include "savers/options.hpp"

namespace {

char** arguments = nullptr;

int run_the_lock(const talvenik::Options&) {
  return talvenik::run_lock_program(TALVENIK_LOCK_PROGRAM, arguments);
}

}  // namespace

int main(int argc, char** argv) {
  // A key in the lock's first moments, before its own signal actions are
  // set, would end or stop it: the very first act. The ignored signals stay
  // ignored in the lock program this one becomes.
  if (talvenik::asks_for_lock(argc, argv)) talvenik::ignore_keyboard_signals();
  arguments = argv;
  return talvenik::run_front(argc, argv, run_the_lock);
}
