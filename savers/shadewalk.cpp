#include "dialogue/clock_seed.hpp"
#include "savers/program.hpp"

int main(int argc, char** argv) {
  static const talvenik::ClockSaver saver = {
      "shadewalk", "A shade ramp in a double frame; only a trail of the last 2400 cells stays.",
      talvenik::shadewalk_params, talvenik::clock_seed};
  return talvenik::run_clock_saver(argc, argv, saver);
}
