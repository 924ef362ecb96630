// The main of a saver whose seed is typed at its start-up screen (or given
// with --seed); the build compiles it once for each, naming the saver.
#include "savers/program.hpp"

int main(int argc, char** argv) {
  return talvenik::run_saver(argc, argv, *talvenik::find_saver(TALVENIK_SAVER_NAME));
}
