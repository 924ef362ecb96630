/*
 * Looks savers up in the roster, runs them as child processes, builds the bytes they are expected
 * to write and parses those they did write. The lists of names all go through savers_where, and
 * both ways of running a saver end in run_program. start_up_screen and after_answer give the
 * expected opening of a run. For the picture itself, read_items turns raw output into items,
 * draws_of keeps the draws, and expect_same_pieces holds them against frame_order. Nothing is
 * remembered between calls.
 */
#include "saver_run.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "console/output/cp437.hpp"
#include "savers/engine/programs.hpp"

namespace talvenik::test {

namespace {

// Calls keep exactly once for each saver, in roster order. one_of_each_kind relies on both,
// because its predicate remembers what it has seen.
template <typename Keep>
std::vector<std::string> savers_where(Keep keep) {
  std::vector<std::string> names;
  for (const SaverProgram& p : saver_programs)
    if (keep(p)) names.emplace_back(p.name);
  return names;
}

}  // namespace

std::vector<std::string> roster_savers() {
  return savers_where([](const SaverProgram&) { return true; });
}

std::vector<std::string> typed_savers() {
  // Whatever is not seeded from the clock counts as typed, so this list and clock_savers split the
  // roster without overlap.
  return savers_where([](const SaverProgram& p) { return p.seeding != Seeding::clock; });
}

std::vector<std::string> clock_savers() {
  return savers_where([](const SaverProgram& p) { return p.seeding == Seeding::clock; });
}

const SaverProgram& saver_program(const std::string& name) {
  const SaverProgram* program = find_saver(name);
  if (!program) {
    ADD_FAILURE() << name << " is no saver of the roster (savers/engine/programs.cpp)";
    // There is no row to return a reference to, so the whole test process ends here; the failure
    // is added first to say why.
    std::abort();
  }
  return *program;
}

std::string first_saver(Seeding seeding) {
  std::vector<std::string> names =
      savers_where([&](const SaverProgram& p) { return p.seeding == seeding; });
  if (names.empty()) {
    ADD_FAILURE() << "no saver of the roster (savers/engine/programs.cpp) is seeded that way";
    std::abort();
  }
  return names.front();
}

std::vector<std::string> one_of_each_kind() {
  std::vector<std::pair<Seeding, Frame>> seen;
  return savers_where([&](const SaverProgram& p) {
    // A saver without params counts as frameless, so it shares a kind with a frameless engine
    // saver seeded the same way, and only the earlier of the two is kept.
    std::pair kind{p.seeding, p.params ? p.params->frame : Frame::none};
    if (std::find(seen.begin(), seen.end(), kind) != seen.end()) return false;
    seen.push_back(kind);
    return true;
  });
}

bool draws_the_edges(const SaverProgram& saver) {
  return !saver.params || saver.params->frame != Frame::none;
}

std::string glyphs_of(const SaverProgram& saver) {
  // The saver must have params; one that draws without the engine's table, such as saver3, must
  // not be passed.
  std::string glyphs(saver.params->glyphs);
  // Three corners, then the horizontal and the vertical piece. The bottom right corner is absent
  // because frame_order never draws the last cell.
  if (saver.params->frame != Frame::none) glyphs += "\xC9\xBB\xC8\xCD\xBA";
  if (saver.start_mark) glyphs += "\xCE";
  return glyphs;
}

ChildResult run_saver(std::string_view name, const std::vector<std::string>& args,
                      const ChildOptions& options) {
  std::vector<std::string> argv = {built_program("savers/" + std::string(name))};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, options);
}

ChildResult run_saver_at(const std::string& faketime, const std::string& time,
                         const std::string& name, const std::vector<std::string>& args,
                         const std::filesystem::path& tmpdir, ChildOptions options) {
  options.env.insert(options.env.end(), {"TMPDIR=" + tmpdir.string(), "TZ=UTC"});
  // libfaketime cannot come first when the program carries the sanitizer runtime.
  const char* asan = std::getenv("ASAN_OPTIONS");
  // Options already in the environment are kept and this one is added behind them: "a=1" becomes
  // "a=1:verify_asan_link_order=0".
  options.env.push_back(std::string("ASAN_OPTIONS=") + (asan ? asan : "") +
                        ":verify_asan_link_order=0");
  // The day is fixed and only the time of day varies, so equal times give equal clock seeds.
  std::vector<std::string> argv = {faketime, "-f", "2024-03-01 " + time,
                                   built_program("savers/" + name)};
  argv.insert(argv.end(), args.begin(), args.end());
  return run_program(argv, options);
}

std::string step_bytes(const std::string& name, int seed, int step) {
  auto run = [&](int steps) {
    return run_saver(name,
                     {"--seed", std::to_string(seed), "--steps", std::to_string(steps), "--cp437"})
        .out;
  };
  // step must be at least 1, since the shorter run has step - 1 steps. Step 1 compares runs of 0
  // and 1 steps.
  std::string before = run(step - 1), after = run(step);
  EXPECT_TRUE(before.ends_with("\r\n")) << name;
  if (before.ends_with("\r\n")) before.resize(before.size() - 2);
  EXPECT_EQ(after.substr(0, before.size()), before) << name << " is not repeatable";
  // The longer run's own closing line break is still at the end: one step of saver3 gives 15 + 2 =
  // 17 bytes.
  return after.substr(before.size());
}

std::string find_tool(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    std::string candidate = folder + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

std::string to_cp437(std::string_view utf8) {
  return utf8_to_cp437(utf8);
}

std::string start_up_screen(const SaverProgram& saver) {
  std::string block;
  for (std::string_view line : saver.banner_lines) block += std::string(line) + "\r\n";
  // No line break follows the prompt, as the answer is typed on the same line.
  return esc + "[0;1;32;40m" + esc + "[2J" + esc + "[H" + block + "Screen saver " +
         saver.title_number + std::string(18, ' ') +
         "(Remember: Ctrl-C to exit!)\r\nEnter a large number => ";
}

std::string after_answer(const SaverProgram& saver, Via via) {
  // The engine's first record clears the screen; saver3's field clears it
  // in reverse video.
  const std::string first = saver.params ? esc + "[2J" : esc + "[0;7;1;33;40m" + esc + "[2J";
  // Over pipes the carriage control stays a character: "+" stands where a terminal gets a bare
  // return, a space where it gets a new line.
  if (via == Via::pipes) return (saver.params ? "+" : " ") + first;
  return (saver.params ? "\r" : "\r\n") + first;
}

namespace {

Item item(Item::Kind kind, std::string raw = "") {
  Item made;
  made.kind = kind;
  made.raw = std::move(raw);
  return made;
}

}  // namespace

std::vector<Item> read_items(std::string_view bytes) {
  std::vector<Item> items;
  // Set from a cursor position until the byte it places. Colour sequences and line controls in
  // between leave it set, so a step of saver3 reads as cr, sgr, draw.
  bool positioned = false;
  Item position = item(Item::draw);
  for (size_t i = 0; i < bytes.size(); ++i) {
    unsigned char byte = bytes[i];
    if (byte == 0x1b && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      size_t end = bytes.find_first_not_of("0123456789;", i + 2);
      // A sequence cut off at the end of the bytes is dropped.
      if (end == std::string_view::npos) break;
      std::string params(bytes.substr(i + 2, end - i - 2));
      char final = bytes[end];
      i = end;
      if (final == 'H') {
        position = item(Item::draw, params);
        size_t semicolon = params.find(';');
        auto number = [](std::string_view text) {
          int value = 0;
          std::from_chars(text.data(), text.data() + text.size(), value);
          // An empty or zero field means 1 to the terminal, so "00;00" and "" both give row 1,
          // column 1. raw keeps the text as it was sent.
          return value < 1 ? 1 : value;
        };
        position.row = number(params.substr(0, semicolon));
        position.col = semicolon == std::string::npos
                           ? 1
                           : number(std::string_view(params).substr(semicolon + 1));
        positioned = true;
      } else if (final == 'm') {
        items.push_back(item(Item::sgr, params));
      } else if (final == 'J') {
        items.push_back(item(Item::clear, params));
      } else {
        items.push_back(item(Item::other, params));
      }
      continue;
    }
    if (byte == '\r') {
      items.push_back(item(Item::cr));
    } else if (byte == '\n') {
      items.push_back(item(Item::lf));
    } else if (positioned) {
      position.glyph = byte;
      items.push_back(position);
      positioned = false;
    } else {
      // A byte with no position waiting for it, such as banner text or the second of two glyphs in
      // a row.
      items.push_back(item(Item::other, std::string(1, static_cast<char>(byte))));
    }
  }
  return items;
}

std::vector<Item> draws_of(const std::vector<Item>& items) {
  std::vector<Item> draws;
  for (const Item& item : items)
    if (item.kind == Item::draw) draws.push_back(item);
  return draws;
}

std::vector<Item> frame_order(Frame frame) {
  std::vector<Item> pieces;
  auto piece = [&](int row, int col, unsigned char glyph) {
    Item draw;
    draw.kind = Item::draw;
    draw.row = row;
    draw.col = col;
    draw.glyph = glyph;
    pieces.push_back(draw);
  };
  if (frame == Frame::none) return pieces;
  if (frame == Frame::corners_first) {
    piece(1, 80, 0xBB), piece(1, 1, 0xC9), piece(25, 1, 0xC8);
    // The bottom edge runs against the top one: column 2 above is paired with column 79 below. The
    // sides do the same, row 2 on the left with row 24 on the right.
    for (int col = 2; col <= 79; ++col) piece(1, col, 0xCD), piece(25, 81 - col, 0xCD);
    for (int row = 2; row <= 24; ++row) piece(row, 1, 0xBA), piece(26 - row, 80, 0xBA);
  } else {
    for (int col = 2; col <= 79; ++col) piece(1, col, 0xCD), piece(25, col, 0xCD);
    for (int row = 2; row <= 24; ++row) piece(row, 1, 0xBA), piece(row, 80, 0xBA);
    piece(1, 1, 0xC9), piece(1, 80, 0xBB), piece(25, 1, 0xC8);
  }
  return pieces;
}

std::size_t frame_pieces(Frame frame) {
  // Either order has 3 corners, 2 * 78 horizontal and 2 * 23 vertical pieces, 205 in all;
  // Frame::none has 0.
  return frame_order(frame).size();
}

void expect_same_pieces(const std::vector<Item>& got, const std::vector<Item>& want,
                        const std::string& what) {
  // Stops only this function, before the loop could read past the end of got. Extra items after
  // the frame are allowed.
  ASSERT_GE(got.size(), want.size()) << what;
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].row, want[i].row) << what << " piece " << i;
    EXPECT_EQ(got[i].col, want[i].col) << what << " piece " << i;
    EXPECT_EQ(got[i].glyph, want[i].glyph) << what << " piece " << i;
    // "01;80" has five characters; "1;80" would give the same row and column but only four.
    EXPECT_EQ(got[i].raw.size(), 5u) << what << " piece " << i << ": two-digit fields";
  }
}

}  // namespace talvenik::test
