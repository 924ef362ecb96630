/*
 * Holds the table of savers and the rule sets its rows point to, all fixed at compile time. A row
 * with params is run by the random-walk engine from those numbers and glyphs, while saver3 has
 * none because its walker keeps its own rules. A compile-time check ties the table to the list of
 * names the build produced. The lookup functions read the table through the public span, so a new
 * row reaches them without further change.
 */
#include "savers/engine/programs.hpp"

#include <algorithm>

#include "built_roster.hpp"

namespace talvenik {

namespace {

// Value v of saver1 is drawn as byte 178 + v: the 40 box pieces in order.
constexpr auto box_pieces = [] {
  // Kept at namespace scope because saver1_params holds only a view of these bytes. Value 1 is
  // byte 179 at index 0, value 40 is byte 218 at index 39.
  std::array<char, 40> bytes{};
  for (int v = 1; v <= 40; ++v) bytes[v - 1] = static_cast<char>(178 + v);
  return bytes;
}();

// The engine reads glyphs[value - 1] for values up to max_value, so each glyph string needs as
// many bytes as its rule set's max_value: 11 here, 4 for the spinner, 6 for the ramp.
constexpr std::string_view double_pieces = "\xB9\xBA\xBB\xBC\xC8\xC9\xCA\xCB\xCC\xCD\xCE";
constexpr std::string_view spinner = "|/-\\";
constexpr std::string_view shade_ramp = "\xFA\xF9\xB0\xB1\xB2\xDB";

// The rules of each saver, as engine.hpp reads them.
// clang-format off
constexpr SaverParams saver1_params = {StartRule::uniform, StepRule::thirds, UpdateRule::diffusion, 40,
    {box_pieces.data(), box_pieces.size()}, 401, Frame::none, LastCellMode::skip_draw, 0};
constexpr SaverParams saver2_params = {StartRule::uniform, StepRule::thirds, UpdateRule::diffusion, 11,
    double_pieces, 401, Frame::none, LastCellMode::skip_draw, 0};
// With the cycle rule a cell's first visit shows '|', the fourth the backslash, and the fifth
// wraps to '|' again.
constexpr SaverParams saver4_params = {StartRule::centre, StepRule::rounded, UpdateRule::cycle, 4,
    spinner, 400, Frame::corners_first, LastCellMode::skip_draw, 0};
// The trail of 2400 equals max_trail_length, the highest slot of the engine's ring; a longer one
// would index past it. With skip_step, a step into the last cell stores nothing and leaves the
// trail where it was.
constexpr SaverParams shadewalk_params = {StartRule::centre, StepRule::rounded, UpdateRule::diffusion, 6,
    shade_ramp, 1200, Frame::edges_first, LastCellMode::skip_step, 2400};
constexpr SaverParams fillwalk_params = {StartRule::centre, StepRule::rounded, UpdateRule::diffusion, 6,
    shade_ramp, 640, Frame::edges_first, LastCellMode::skip_step, 0};
// clang-format on

constexpr std::string_view saver2_banner[] = {
    "\xC9\xCD\xCD\xBB \xCD\xCB\xCD\xCB\xCD \xCC\xCD\xCE\xCD\xB9 \xBA",
    "\xC8\xCD\xCD\xBC \xCD\xCA\xCD\xCA\xCD \xCC\xCD\xCE\xCD\xB9 \xBA",
};

// One row a program. The build reads each row's name and seeding from here
// (savers/CMakeLists.txt), so they stay the first two fields of the row.
constexpr SaverProgram roster[] = {
    {.name = "saver1",
     .seeding = Seeding::prompt,
     .params = &saver1_params,
     .title_number = '1',
     .summary = "Single and double line box pieces following a smoothed value field.",
     .picture = {.seed = 1234, .steps = 30000}},
    {.name = "saver2",
     .seeding = Seeding::prompt,
     .params = &saver2_params,
     .title_number = '2',
     .banner_lines = saver2_banner,
     .summary = "The eleven double line box pieces following a smoothed value field.",
     .picture = {.seed = 1234, .steps = 30000}},
    {.name = "saver3",
     .seeding = Seeding::bounce,
     .title_number = '3',
     .summary = "A field of dots in reverse video, then a bouncing walker leaving spinner glyphs.",
     .picture = {.seed = 1234, .steps = 3000}},
    {.name = "saver4",
     .seeding = Seeding::prompt,
     .params = &saver4_params,
     .title_number = '4',
     .start_mark = true,
     .summary =
         "Inside a double frame, every visit turns the spinner in that cell one position on.",
     .picture = {.seed = 1234, .steps = 8000}},
    {.name = "shadewalk",
     .seeding = Seeding::clock,
     .params = &shadewalk_params,
     .summary = "A shade ramp in a double frame; only a trail of the last 2400 cells stays.",
     .picture = {.seed = 120000, .steps = 8000}},
    {.name = "fillwalk",
     .seeding = Seeding::clock,
     .params = &fillwalk_params,
     .summary = "A shade ramp in a double frame, slowly filling the screen.",
     .picture = {.seed = 120000, .steps = 30000}},
};

// The build made its targets from what it read above; it read every row.
constexpr bool build_read_the_roster() {
  // The form with both ends also compares the lengths, so a missing, extra or reordered name
  // fails, not just a misspelt one.
  return std::equal(std::begin(roster), std::end(roster), std::begin(built_saver_names),
                    std::end(built_saver_names),
                    [](const SaverProgram& p, std::string_view name) { return p.name == name; });
}
static_assert(build_read_the_roster(), "savers/CMakeLists.txt did not read the roster's rows");

}  // namespace

// constinit guarantees the span is set before any dynamic initialisation runs, so static objects
// elsewhere can read it.
constinit const std::span<const SaverProgram> saver_programs = roster;

// The match is exact, including case. The pointer refers to the static table, so it stays valid
// for the whole run and is not the caller's to free.
const SaverProgram* find_saver(std::string_view name) {
  for (const SaverProgram& program : saver_programs)
    if (program.name == name) return &program;
  return nullptr;
}

std::string saver_names(std::string_view separator) {
  std::string names;
  for (const SaverProgram& program : saver_programs) {
    // An empty result marks the first name, which works because no row's name is empty.
    if (!names.empty()) names += separator;
    names += program.name;
  }
  return names;
}

}  // namespace talvenik
