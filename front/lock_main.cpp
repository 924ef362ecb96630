// The lock program's main: talvenik with the lock linked in, --lock drawing
// the front door's picture behind its password box. `talvenik --lock` runs
// it in its own place (front/talvenik.cpp); the tests' builds of the lock
// without PAM and with a short second are this program too.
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
  // The very first act here too, for a lock program started by itself.
  if (talvenik::asks_for_lock(argc, argv)) talvenik::ignore_keyboard_signals();
  return talvenik::run_front(argc, argv, lock_with_the_picture);
}
