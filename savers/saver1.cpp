#include "savers/program.hpp"

int main(int argc, char** argv) {
  static const talvenik::PromptedSaver saver = {
      "saver1",
      "Single and double line box pieces following a smoothed value field.",
      talvenik::saver1_params,
      '1',
      {},
      false};
  return talvenik::run_prompted_saver(argc, argv, saver);
}
