/*
 * Runs the shadewalk entry with the clock as its source of a seed.
 */
#include "savers/program.hpp"
#include "talvenik/clock_seed.hpp"

int main(int argc, char** argv) {
  return talvenik::run_saver(argc, argv, *talvenik::find_saver("shadewalk"), talvenik::clock_seed);
}
