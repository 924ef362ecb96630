/*
 * Runs a saver into memory and turns screen cells into text, so that tests can compare two screens
 * cell by cell.
 */
#include "saver_picture.hpp"

#include "savers/saver_start.hpp"
#include "support/captured_console.hpp"

namespace talvenik::test {

std::vector<std::string> saver_picture(const SaverProgram& saver, int steps, Geometry geometry) {
  CaptureSink sink;
  Console out(sink, true);
  // One run serves all calls, so each call resets it first; two calls must not overlap.
  static SaverRun run;
  run = SaverRun{};
  run.geometry = geometry;
  run.title_screen = false;
  run.whole_window = true;
  saver_start(saver, run, out, 5);
  for (int i = 0; i < steps; ++i) saver_step(saver, run, out);
  // Flushed before the writes are read, so that nothing the console still holds is lost.
  out.flush();
  return sink.writes;
}

ScreenModel front_terminal(Geometry geometry) {
  ScreenModel screen(geometry.rows, geometry.cols);
  screen.feed("\x1b[?7l");
  return screen;
}

std::string cell_text(const ScreenModel& screen, int row, int col) {
  const Cell& cell = screen.at(row, col);
  // A bold green "a" on black gives "a 32/40 bold".
  return std::string(1, static_cast<char>(cell.ch)) + " " + std::to_string(cell.foreground) + "/" +
         std::to_string(cell.background) + (cell.bold ? " bold" : "") +
         (cell.reverse ? " reverse" : "");
}

}  // namespace talvenik::test
