/*
 * Describes one prompted saver as constant data, with its banner, and hands it to
 * run_prompted_saver, whose result is the exit status.
 */
#include <string_view>

#include "savers/program.hpp"

namespace {

// Code page 437 bytes, not UTF-8: box pieces that only line up when the two rows are shown one
// above the other.
constexpr std::string_view banner[] = {
    "\xC9\xCD\xCD\xBB \xCD\xCB\xCD\xCB\xCD \xCC\xCD\xCE\xCD\xB9 \xBA",
    "\xC8\xCD\xCD\xBC \xCD\xCA\xCD\xCA\xCD \xCC\xCD\xCE\xCD\xB9 \xBA",
};

}  // namespace

int main(int argc, char** argv) {
  static const talvenik::PromptedSaver saver = {
      "saver2",
      "The eleven double line box pieces following a smoothed value field.",
      talvenik::saver2_params,
      '2',
      banner,
      false};
  return talvenik::run_prompted_saver(argc, argv, saver);
}
