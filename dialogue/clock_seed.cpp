/*
 * Turns the time of day into a seed by way of a scratch unit. The clock is laid out as text, its
 * six digits are written as one record, and that record is read back as a number. Reuse of the
 * unit between calls needs both the flag in dialogue_state and a live connection.
 */
#include "talvenik/clock_seed.hpp"

#include <array>

#include "console/output/clock.hpp"
#include "console/output/default_seed.hpp"
#include "talvenik/dialogue_state.hpp"
#include "talvenik/file_control.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/number_format.hpp"
#include "talvenik/output.hpp"
#include "talvenik/text.hpp"
#include "talvenik/units.hpp"

namespace talvenik {

namespace {

constexpr int scratch_unit = 95;

void unit_command(int unit, std::string_view code) {
  FixedText<1> unused;
  file_control(unit, unused, 0, code);
}

}  // namespace

void clock_string(std::span<char> text) {
  const TimeOfDay now = time_of_day();
  std::array<char, 8> time;
  const int parts[] = {now.hour, now.minute, now.second};
  // Part i fills places 3i and 3i+1: the minutes go to 3 and 4, with colons at 2 and 5.
  for (int i = 0; i < 3; ++i) {
    const Field<12> digits = format_int(parts[i], 2, 2);
    time[3 * i] = digits.bytes[0];
    time[3 * i + 1] = digits.bytes[1];
    if (i < 2) time[3 * i + 2] = ':';
  }
  assign_text(text, {time.data(), time.size()});
}

// The scratch unit is connected once and used again until clock_seed
// deletes it; the next call connects a new one.
void string_to_unit(std::span<char> text, int& unit) {
  if (!dialogue_state.clock_unit_connected || !unit_is_connected(scratch_unit)) {
    FixedText<1> unused_name("X");
    file_control(scratch_unit, unused_name, 0, "*S");
    dialogue_state.clock_unit_connected = true;
  }
  unit = scratch_unit;
  // Rewound before the write so that a reused unit is written from its start, and again after it
  // so that the next read meets this record.
  unit_command(unit, ">R");
  const int n = trimmed_length(text);
  unit_write_record_or_stop(unit, view_of(text).substr(0, static_cast<std::size_t>(n)));
  unit_command(unit, ">R");
}

void clock_seed(std::int32_t& seed) {
  FixedText<8> time;
  clock_string(time);
  const std::string_view t = time.view();
  FixedText<6> digits;
  // Skips the colons at 2 and 5: 14:05:09 gives 140509.
  const char hhmmss[] = {t[0], t[1], t[3], t[4], t[6], t[7]};
  assign_text(digits, {hhmmss, sizeof hhmmss});
  int unit = 0;
  string_to_unit(digits, unit);
  if (unit_read_number(unit, seed) != 0) seed = default_seed;
  unit_command(unit, ">D");
  dialogue_state.clock_unit_connected = false;
}

}  // namespace talvenik
