// The lock program's main: talvenik with the lock linked in, --lock drawing
// the front door's picture behind its password box. `talvenik --lock` runs
// it in its own place (front/talvenik.cpp); the tests' builds of the lock
// without PAM and with a short second are this program too.
#include "front/front_door.hpp"
#include "lock/run_lock.hpp"

namespace {

int lock_with_the_picture(const talvenik::Options& options) {
  return talvenik::run_lock(options, talvenik::play_front);
}

}  // namespace

int main(int argc, char** argv) {
  return talvenik::run_front(argc, argv, lock_with_the_picture);
}
