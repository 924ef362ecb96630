#include "savers/engine.hpp"

#include <algorithm>
#include <cstring>
#include <span>
#include <tuple>

#include "console/output.hpp"

namespace talvenik {

namespace {

// Value v of saver1 is drawn as byte 178 + v: the 40 box pieces in order.
constexpr auto box_pieces = [] {
  std::array<char, 40> bytes{};
  for (int v = 1; v <= 40; ++v) bytes[v - 1] = static_cast<char>(178 + v);
  return bytes;
}();

constexpr std::string_view double_pieces = "\xB9\xBA\xBB\xBC\xC8\xC9\xCA\xCB\xCC\xCD\xCE";
constexpr std::string_view spinner = "|/-\\";
constexpr std::string_view shade_ramp = "\xFA\xF9\xB0\xB1\xB2\xDB";

}  // namespace

// clang-format off
const SaverParams saver1_params = {StartRule::uniform, StepRule::thirds, UpdateRule::diffusion, 40,
    {box_pieces.data(), box_pieces.size()}, 401, Frame::none, LastCellMode::skip_draw, 0};
const SaverParams saver2_params = {StartRule::uniform, StepRule::thirds, UpdateRule::diffusion, 11,
    double_pieces, 401, Frame::none, LastCellMode::skip_draw, 0};
const SaverParams saver4_params = {StartRule::centre, StepRule::rounded, UpdateRule::cycle, 4,
    spinner, 400, Frame::corners_first, LastCellMode::skip_draw, 0};
const SaverParams shadewalk_params = {StartRule::centre, StepRule::rounded, UpdateRule::diffusion, 6,
    shade_ramp, 1200, Frame::edges_first, LastCellMode::skip_step, 2400};
const SaverParams fillwalk_params = {StartRule::centre, StepRule::rounded, UpdateRule::diffusion, 6,
    shade_ramp, 640, Frame::edges_first, LastCellMode::skip_step, 0};
// clang-format on

namespace {

struct StartRuleDef {
  int (*row)(double r);
  int (*col)(double r);
};

// Indexed by StartRule, StepRule and UpdateRule.
constexpr StartRuleDef start_rules[] = {
    {[](double r) { return int_of(25 * r) + 1; }, [](double r) { return int_of(80 * r) + 1; }},
    {[](double r) { return nint_of(4 * r + 10); }, [](double r) { return nint_of(12 * r + 34); }},
};

using StepRuleDef = int (*)(double r);
constexpr StepRuleDef step_rules[] = {
    [](double r) { return int_of(3 * r) - 1; },
    [](double r) { return nint_of(3 * r - 1.5); },
};

// The same rules for the steps themselves, as thresholds on the draw.
constexpr DrawThresholds<3> step_thresholds[] = {
    thresholds_of<3>(step_rules[0]),
    thresholds_of<3>(step_rules[1]),
};

// Inlined into the steps, where the new position is still in registers.
[[gnu::always_inline]] inline int diffusion(EngineState& engine) {
  const auto& a = engine.grid;
  int row = engine.row, col = engine.col;
  int up = std::max(row - 1, 1), down = std::min(row + 1, screen_rows);
  int left = std::max(col - 1, 1), right = std::min(col + 1, screen_cols);
  int sum = 2 * a[row][col] + a[up][col] + a[down][col] + a[row][left] + a[row][right] +
            a[up][left] + a[up][right] + a[down][left] + a[down][right];
  int value = (sum + 5) / 10 + engine.direction;  // NINT(sum / 10), as sum >= 0
  int max_value = engine.params->max_value;
  if (value < 1) engine.direction = 1;
  if (value > max_value) engine.direction = -1;
  return std::clamp(value, 1, max_value);
}

// Counts the visits to the cell, wrapping after max_value.
int cycle(EngineState& engine) {
  int value = engine.grid[engine.row][engine.col] + 1;
  return value > engine.params->max_value ? 1 : value;
}

using UpdateRuleDef = int (*)(EngineState& engine);
constexpr UpdateRuleDef update_rules[] = {diffusion, cycle};

// Indexed by LastCellMode: whether standing on (25, 80) ends the step
// before the store (it never draws).
constexpr bool last_cell_ends_step[] = {false, true};

template <typename Table, typename Enum>
constexpr const auto& rule(const Table& table, Enum which) {
  return table[static_cast<int>(which)];
}

// The colour's write, out of line: it comes once in hundreds of steps.
[[gnu::noinline]] void next_colour(EngineState& engine) {
  engine.step_counter = 0;
  if (++engine.colour > 37) engine.colour = 31;
  Field<5> record;
  std::memcpy(record.bytes.data(), "\x1b[", 2);
  std::memcpy(record.bytes.data() + 2, format_int(engine.colour, 2).bytes.data(), 2);
  record.bytes[4] = 'm';
  record.size = 5;
  console_write({record.view()}, true);
}

[[gnu::always_inline]] inline void cycle_colour(EngineState& engine) {
  if (++engine.step_counter >= engine.params->colour_period) next_colour(engine);
}

// ESC "[rr;ccH", then the glyph.
[[gnu::always_inline]] inline std::string_view cell_record(CellRecord& record, int row, int col,
                                                           char glyph) {
  Field<8> cursor = cursor_to(row, col);  // always 8 bytes
  std::memcpy(record.data(), cursor.bytes.data(), cursor.bytes.size());
  record[cursor.bytes.size()] = glyph;
  return {record.data(), record.size()};
}

// draw_at, built into the step itself: a write under one call fewer is
// faster, as every return after the system call is a mispredicted one. The
// record lives in the state, not on the stack, so that a step can end by
// handing its write down.
[[gnu::always_inline]] inline void draw(EngineState& engine, int row, int col, char glyph) {
  console_write(cell_record(engine.cell_record, row, col, glyph), true);
}

// Enters the position into the ring and blanks the one after it, which was
// drawn trail_length - 1 entries ago.
[[gnu::hot]] void advance_trail(EngineState& engine) {
  int length = engine.params->trail_length;
  // The ring's next slot, 1 after length; a comparison, not a division.
  engine.trail_index = engine.trail_index >= length ? 1 : engine.trail_index + 1;
  engine.trail[engine.trail_index] = {static_cast<std::uint8_t>(engine.row),
                                      static_cast<std::uint8_t>(engine.col)};
  int oldest = engine.trail_index == length ? 1 : engine.trail_index + 1;
  auto [row, col] = engine.trail[oldest];
  draw(engine, row, col, ' ');
}

}  // namespace

std::pair<int, int> start_position(StartRule which, double r_row, double r_col) {
  const StartRuleDef& def = rule(start_rules, which);
  return {def.row(r_row), def.col(r_col)};
}

int step_of(StepRule which, double r) {
  return rule(step_rules, which)(r);
}

int new_value(EngineState& engine) {
  return rule(update_rules, engine.params->update_rule)(engine);
}

void engine_start(EngineState& engine, const SaverParams& params, Random& random) {
  engine.params = &params;
  engine.random = &random;
  engine.grid = {};
  engine.direction = 1;
  engine.colour = 32;
  engine.step_counter = 0;
  engine.trail = {};
  if (params.trail_length > 0) engine.trail[params.trail_length] = {2, 2};
  engine.trail_index = 0;
  double r_row = random.draw();
  double r_col = random.draw();
  std::tie(engine.row, engine.col) = start_position(params.start_rule, r_row, r_col);
}

namespace {

// The step under one pair of rules, which the compiler then inlines: no
// call through the rule tables on the way to the write.
template <StepRule step_rule, UpdateRule update_rule>
[[gnu::hot]] void step_by(EngineState& engine) {
  const SaverParams& params = *engine.params;
  int row_step = rule(step_thresholds, step_rule).of(engine.random->draw_k());
  int col_step = rule(step_thresholds, step_rule).of(engine.random->draw_k());
  engine.row = std::clamp(engine.row + row_step, 1, screen_rows);
  engine.col = std::clamp(engine.col + col_step, 1, screen_cols);

  int value = rule(update_rules, update_rule)(engine);
  cycle_colour(engine);

  // Drawing into the last cell would scroll the screen.
  bool last_cell = engine.row * engine.col >= screen_rows * screen_cols;
  if (last_cell && rule(last_cell_ends_step, params.last_cell_mode)) return;
  // Stored before the draws, so that a draw can end the step: a write handed
  // down last returns straight to the step's caller. Hence the draw twice,
  // as the last act when there is no trail.
  engine.grid[engine.row][engine.col] = static_cast<std::uint8_t>(value);
  char glyph = params.glyphs[value - 1];
  if (params.trail_length == 0) {
    if (!last_cell) draw(engine, engine.row, engine.col, glyph);
    return;
  }
  if (!last_cell) draw(engine, engine.row, engine.col, glyph);
  advance_trail(engine);
}

using StepDef = void (*)(EngineState& engine);
// Indexed by StepRule, then UpdateRule.
constexpr StepDef steps[2][2] = {
    {step_by<StepRule::thirds, UpdateRule::diffusion>,
     step_by<StepRule::thirds, UpdateRule::cycle>},
    {step_by<StepRule::rounded, UpdateRule::diffusion>,
     step_by<StepRule::rounded, UpdateRule::cycle>},
};

}  // namespace

[[gnu::hot]] void engine_step(EngineState& engine) {
  const SaverParams& params = *engine.params;
  rule(rule(steps, params.step_rule), params.update_rule)(engine);
}

void draw_at(int row, int col, char glyph) {
  CellRecord record;
  console_write(cell_record(record, row, col, glyph), true);
}

namespace {

// A run of frame pieces from (row, col), moving by (d_row, d_col).
struct FrameLine {
  int row, col, d_row, d_col;
  char glyph;
};

// `count` pieces of `first`, each followed by the same piece of `second`
// when it has a glyph.
struct FrameRun {
  FrameLine first;
  FrameLine second;
  int count;
};

constexpr char top_left = '\xC9', top_right = '\xBB', bottom_left = '\xC8';
constexpr char across = '\xCD', down = '\xBA';

constexpr FrameRun edges_first[] = {
    {{1, 2, 0, 1, across}, {25, 2, 0, 1, across}, 78},
    {{2, 1, 1, 0, down}, {2, 80, 1, 0, down}, 23},
    {{1, 1, 0, 0, top_left}, {}, 1},
    {{1, 80, 0, 0, top_right}, {}, 1},
    {{25, 1, 0, 0, bottom_left}, {}, 1},
};

constexpr FrameRun corners_first[] = {
    {{1, 80, 0, 0, top_right}, {}, 1},
    {{1, 1, 0, 0, top_left}, {}, 1},
    {{25, 1, 0, 0, bottom_left}, {}, 1},
    {{1, 2, 0, 1, across}, {25, 79, 0, -1, across}, 78},
    {{2, 1, 1, 0, down}, {24, 80, -1, 0, down}, 23},
};

// Indexed by Frame.
constexpr std::span<const FrameRun> frames[] = {{}, corners_first, edges_first};

void draw_piece(const FrameLine& line, int k) {
  draw_at(line.row + k * line.d_row, line.col + k * line.d_col, line.glyph);
}

}  // namespace

void draw_frame(Frame frame) {
  for (const FrameRun& run : rule(frames, frame)) {
    for (int k = 0; k < run.count; ++k) {
      draw_piece(run.first, k);
      if (run.second.glyph) draw_piece(run.second, k);
    }
  }
}

}  // namespace talvenik
