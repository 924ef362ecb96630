// talvenik's main: the front door, with --lock drawing the front door's
// picture behind its password box.
#include "console/output/signals.hpp"
#include "front/front_door.hpp"
#include "lock/run_lock.hpp"
#include "savers/options.hpp"

namespace {

int lock_with_the_picture(const talvenik::Options& options) {
  return talvenik::run_lock(options, talvenik::play_front);
}

}  // namespace

int main(int argc, char** argv) {
  // A key in the lock's first moments, before its own signal actions are
  // set, would end or stop it: the very first act.
  if (talvenik::asks_for_lock(argc, argv)) talvenik::ignore_keyboard_signals();
  return talvenik::run_front(argc, argv, lock_with_the_picture);
}
