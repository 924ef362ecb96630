/*
 * Describes a prompted saver with an empty banner and returns run_prompted_saver's result as the
 * exit status.
 */
#include "savers/program.hpp"

int main(int argc, char** argv) {
  static const talvenik::PromptedSaver saver = {
      "saver4",
      "Inside a double frame, every visit turns the spinner in that cell one on.",
      talvenik::saver4_params,
      '4',
      {},
      true};
  return talvenik::run_prompted_saver(argc, argv, saver);
}
