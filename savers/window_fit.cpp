/*
 * Fits a run's grid to the window, and tells the user when the window is under smallest_fit.
 * fit_to_window asks for the size on each call and caps it, too_small judges a grid, and
 * show_too_small clears the screen and writes the text that too_small_text picks.
 */
#include "savers/window_fit.hpp"

#include <algorithm>
#include <string>

#include "console/output/clean_exit.hpp"
#include "console/output/escape_sequences.hpp"
#include "console/output/window_size.hpp"
#include "talvenik/number_format.hpp"
#include "talvenik/output.hpp"

namespace talvenik {

namespace {

// The longest of the forms that fits the width, whole words only; where
// the size needed does not fit on the line, it goes on a second one.
std::string too_small_text(Geometry geometry) {
  const std::string size =
      std::to_string(smallest_fit.cols) + " x " + std::to_string(smallest_fit.rows);
  // With 20 x 10 as the size, the forms take 27, 18 and 9 columns; under 9 the text is empty and
  // the screen is only cleared.
  const auto fits = [&](const std::string& text) {
    return text.size() <= static_cast<std::size_t>(geometry.cols);
  };
  for (std::string form : {"Too small: " + size + " at least", "Too small: " + size})
    if (fits(form)) return form;
  const std::string alone = "Too small";
  if (!fits(alone)) return "";
  if (geometry.rows < 2 || !fits(size)) return alone;
  return alone + std::string(cursor_to(2, 1).view()) + size;
}

}  // namespace

void fit_to_window(SaverRun& run, const Options& options) {
  WindowSize window = window_size();
  run.geometry = {std::min(window.rows, max_rows), std::min(window.cols, max_cols)};
  // The row is the window's own, not the capped grid's; with the alternate screen none is set.
  if (options.clean_exit && !options.alt_screen) set_clean_exit_row(window.rows);
}

bool too_small(Geometry geometry) {
  return geometry.rows < smallest_fit.rows || geometry.cols < smallest_fit.cols;
}

void show_too_small(Console& out, Geometry geometry) {
  out.write({make_record(carriage::overprint,
                         std::string(escape::join({escape::reset_attributes, escape::clear_screen,
                                                   escape::cursor_home})
                                         .view()) +
                             too_small_text(geometry))},
            Stay::no);
  out.flush();
}

}  // namespace talvenik
