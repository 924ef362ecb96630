/*
 * Describes a bouncing saver as constant data and returns run_bounce_saver's result as the exit
 * status.
 */
#include "savers/program.hpp"

int main(int argc, char** argv) {
  static const talvenik::BounceSaver saver = {
      "saver3", "A field of dots in reverse video, then a bouncing walker leaving spinner glyphs.",
      '3'};
  return talvenik::run_bounce_saver(argc, argv, saver);
}
