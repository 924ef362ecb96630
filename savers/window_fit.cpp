#include "savers/window_fit.hpp"

#include <algorithm>
#include <string>

#include "console/output/clean_exit.hpp"
#include "console/output/escape_sequences.hpp"
#include "console/output/window_size.hpp"
#include "talvenik/output.hpp"

namespace talvenik {

namespace {

// The longest of the forms that fits the width, whole words only.
std::string_view too_small_message(int cols) {
  for (std::string_view form : {"Too small: 20 x 10 at least", "Too small: 20 x 10", "Too small"})
    if (form.size() <= static_cast<std::size_t>(cols)) return form;
  return "";
}

}  // namespace

void fit_to_window(SaverRun& run, const Options& options) {
  WindowSize window = window_size();
  run.geometry = {std::min(window.rows, max_rows), std::min(window.cols, max_cols)};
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
                             std::string(too_small_message(geometry.cols)))},
            Stay::no);
  out.flush();
}

}  // namespace talvenik
