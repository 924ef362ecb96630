// The main of a saver seeded from the time of day, through the dialogue
// library's clock seed; the build compiles it once for each, naming the
// saver.
#include "savers/program.hpp"
#include "talvenik/clock_seed.hpp"

int main(int argc, char** argv) {
  return talvenik::run_saver(argc, argv, *talvenik::find_saver(TALVENIK_SAVER_NAME),
                             talvenik::clock_seed);
}
