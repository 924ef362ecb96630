#include "lock/run_lock.hpp"
#include "savers/run_loop.hpp"

int main(int argc, char** argv) {
  return talvenik::run_front(argc, argv, talvenik::run_lock);
}
