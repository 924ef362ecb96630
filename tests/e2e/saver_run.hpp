// Running the built savers and reading back what they drew.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "savers/engine/programs.hpp"
#include "support/child_run.hpp"

namespace talvenik::test {

inline const std::string esc = "\x1b";

// The savers of the roster, in its order: all of them, those whose seed is
// typed at the start-up screen, and those seeded from the clock.
std::vector<std::string> roster_savers();
std::vector<std::string> typed_savers();
std::vector<std::string> clock_savers();

// The roster's row of the saver; the test ends, failed, where it has none.
const SaverProgram& saver_program(const std::string& name);

// The first saver of the roster seeded that way.
std::string first_saver(Seeding seeding);

// The first saver of each kind in the roster, in its order: a kind is a
// way of seeding (and with it the walker) with a frame or none. The tests
// that need a few savers to stand for all of them run these.
std::vector<std::string> one_of_each_kind();

// Whether the saver's picture covers the window's edges before its walk: a
// frame, or saver3's field of dots.
bool draws_the_edges(const SaverProgram& saver);

// The glyphs the engine draws for the saver: its table, its frame's pieces
// and its start mark.
std::string glyphs_of(const SaverProgram& saver);

// Runs savers/<name> with the arguments.
ChildResult run_saver(std::string_view name, const std::vector<std::string>& args,
                      const ChildOptions& options = {});

// Runs savers/<name> under faketime (the path of the tool) with the clock
// at `time` of day ("HH:MM:SS", UTC), the clock's scratch file in `tmpdir`.
ChildResult run_saver_at(const std::string& faketime, const std::string& time,
                         const std::string& name, const std::vector<std::string>& args,
                         const std::filesystem::path& tmpdir, ChildOptions options = {});

// The bytes that step number `step` adds to a seeded run (code page 437):
// the run one step shorter is the longer one's prefix, its closing line
// break taken off.
std::string step_bytes(const std::string& name, int seed, int step);

// Path of a tool on PATH, or empty when the machine lacks it.
std::string find_tool(const std::string& name);

// The terminal's UTF-8 back to code page 437.
std::string to_cp437(std::string_view utf8);

// Bytes of the start-up write of a saver's first run (code page 437): the
// title block (its banner, then its title) from the top left, the prompt on
// the line after it.
std::string start_up_screen(const SaverProgram& saver);

// The first record after the answer at the start-up screen (code page 437),
// over pipes (separate console states: its carriage control is still text)
// or over a terminal (the read ended the prompt's line).
std::string after_answer(const SaverProgram& saver, Via via);

// One thing a run drew, read from its code page 437 bytes.
struct Item {
  enum Kind { draw, sgr, clear, cr, lf, other } kind = other;
  int row = 0, col = 0;     // draw: where (as the terminal reads it, 1-based)
  std::string raw;          // draw: the cursor sequence's parameters ("00;00"); sgr: its parameters
  unsigned char glyph = 0;  // draw: the byte
};

// Splits bytes into items: a cursor position followed by a byte is one draw
// (other sequences between the two are items of their own).
std::vector<Item> read_items(std::string_view cp437);

// Only the draws.
std::vector<Item> draws_of(const std::vector<Item>& items);

// The double-line frame's pieces in the order they are drawn.
std::vector<Item> frame_order(Frame frame);

// How many pieces the frame draws on 25 x 80 (the last cell is left out).
std::size_t frame_pieces(Frame frame);

// Expects `got` to begin with the pieces of `want` (position and glyph), each
// placed with two-digit fields.
void expect_same_pieces(const std::vector<Item>& got, const std::vector<Item>& want,
                        const std::string& what);

}  // namespace talvenik::test
