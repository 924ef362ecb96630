/*
 * Starts the front door, passing run_lock in as the lock's implementation.
 */
#include "lock/run_lock.hpp"
#include "savers/program.hpp"

int main(int argc, char** argv) {
  return talvenik::run_front(argc, argv, talvenik::run_lock);
}
