/*
 * Hands fillwalk's rules and the clock seed to run_clock_saver, whose result becomes the exit
 * status.
 */
#include "dialogue/clock_seed.hpp"
#include "savers/program.hpp"

int main(int argc, char** argv) {
  static const talvenik::ClockSaver saver = {
      "fillwalk", "A shade ramp in a double frame, slowly filling the screen.",
      talvenik::fillwalk_params, talvenik::clock_seed};
  return talvenik::run_clock_saver(argc, argv, saver);
}
