// talvenik's main: the front door, with --lock drawing the front door's
// picture behind its password box.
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
