// talvenik's main: the front door. What only the lock needs (PAM and the
// libraries it loads) is linked into the lock program alone, which --lock
// runs in this one's place with the same arguments: the pictures start
// without loading it.
#include "console/lock/lock_program.hpp"
#include "front/front_door.hpp"

namespace {

char** arguments = nullptr;

int run_the_lock(const talvenik::Options&) {
  return talvenik::run_lock_program(TALVENIK_LOCK_PROGRAM, arguments);
}

}  // namespace

int main(int argc, char** argv) {
  arguments = argv;
  return talvenik::run_front(argc, argv, run_the_lock);
}
