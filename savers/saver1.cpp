/*
 * Looks up the program named saver1 and returns run_saver's exit status.
 */
#include "savers/program.hpp"

int main(int argc, char** argv) {
  return talvenik::run_saver(argc, argv, *talvenik::find_saver("saver1"));
}
