/*
 * Turns constants from across the program into named strings, and puts those strings into text in
 * place of "@name@". facts() builds the list, working some values out of the roster or the failure
 * delays, and adds a saver's own values when given one. fill_in then copies a text from left to
 * right, looking up each name in whatever list the caller passes, so callers can extend the list
 * first. Nothing is kept between calls.
 */
#include "tools/lists/facts.hpp"

#include <algorithm>
#include <cctype>

#include "console/output/default_seed.hpp"
#include "console/output/end_notes.hpp"
#include "lock/backoff.hpp"
#include "lock/run_lock.hpp"
#include "savers/engine/geometry.hpp"
#include "savers/options.hpp"
#include "savers/run_loop.hpp"
#include "savers/step_pacer.hpp"
#include "savers/window_fit.hpp"
#include "talvenik/color_scheme.hpp"
#include "talvenik/dialogue_state.hpp"
#include "talvenik/line_editing.hpp"
#include "talvenik/output.hpp"
#include "talvenik/units.hpp"

namespace talvenik {

namespace {

// "1, 2, 4, 8 and 16": the delays after the failures before the longest.
std::string shorter_failure_delays() {
  std::vector<std::string> delays;
  // Collects delays from the first failure on and stops at the first that is not below the
  // longest. The delay must therefore reach the longest at some count, or the loop would not end.
  for (int failures = 1; failure_delay_seconds(failures) < longest_failure_delay_seconds;
       ++failures)
    delays.push_back(std::to_string(failure_delay_seconds(failures)));
  std::string text;
  // The first delay gets nothing before it, the last " and ", the others a comma; a single delay
  // stands alone, as i == 0 is tested first.
  for (std::size_t i = 0; i < delays.size(); ++i)
    text += (i == 0 ? "" : i + 1 == delays.size() ? " and " : ", ") + delays[i];
  return text;
}

// "400 to 1200": the shortest and the longest of the roster's.
std::string color_periods() {
  int shortest = 0, longest = 0;
  for (const SaverProgram& p : saver_programs) {
    if (!p.params) continue;
    const int period = p.params->color_period;
    // A shortest of 0 means no period has been seen yet; without that test std::min would keep the
    // 0. Periods of 600 and then 400 give 600, then 400.
    shortest = shortest == 0 ? period : std::min(shortest, period);
    longest = std::max(longest, period);
  }
  return std::to_string(shortest) + " to " + std::to_string(longest);
}

// The cast is needed because std::isalpha is undefined for negative values, which the bytes of
// UTF-8 text are where char is signed.
bool starts_name(char c) {
  return std::isalpha(static_cast<unsigned char>(c));
}

bool in_name(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

}  // namespace

std::vector<Fact> facts(const SaverProgram* saver) {
  std::vector<Fact> all = {
      {"prompt_timeout_seconds", std::to_string(prompt_timeout_seconds),
       "lock/run_lock.hpp: prompt_timeout_seconds"},
      {"longest_failure_delay_seconds", std::to_string(longest_failure_delay_seconds),
       "lock/backoff.hpp: longest_failure_delay_seconds"},
      {"shorter_failure_delays", shorter_failure_delays(),
       "lock/backoff.cpp: failure_delay_seconds"},
      {"front_rate", std::to_string(front_rate), "savers/options.hpp: front_rate"},
      {"front_frames_per_second", std::to_string(front_frames_per_second),
       "savers/options.hpp: front_frames_per_second"},
      {"most_frames_per_second", std::to_string(most_frames_per_second),
       "savers/options.hpp: most_frames_per_second"},
      {"vte_frames_per_second", std::to_string(vte_frames_per_second),
       "savers/options.hpp: vte_frames_per_second"},
      {"unpaced_batch", std::to_string(unpaced_batch), "savers/run_loop.hpp: unpaced_batch"},
      {"most_steps_a_second", std::to_string(StepPacer::max_rate),
       "savers/step_pacer.hpp: StepPacer::max_rate"},
      {"default_seed", std::to_string(default_seed),
       "console/output/default_seed.hpp: default_seed"},
      {"kept_notes_kb", std::to_string(kept_notes_bytes / 1024),
       "console/output/end_notes.hpp: kept_notes_bytes"},
      {"grid_cols", std::to_string(Geometry{}.cols), "savers/engine/geometry.hpp: Geometry"},
      {"grid_rows", std::to_string(Geometry{}.rows), "savers/engine/geometry.hpp: Geometry"},
      {"color_periods", color_periods(), "savers/engine/programs.cpp: the roster's color_period"},
      {"console_buffer_bytes", std::to_string(Console::buffer_size),
       "include/talvenik/output.hpp: Console::buffer_size"},
      {"config_unit", std::to_string(config_unit),
       "include/talvenik/color_scheme.hpp: config_unit"},
      {"default_record_length", std::to_string(default_record_length),
       "include/talvenik/units.hpp: default_record_length"},
      {"default_history_length", std::to_string(default_history_length),
       "include/talvenik/line_editing.hpp: default_history_length"},
      {"longest_history_length", std::to_string(longest_history_length),
       "include/talvenik/line_editing.hpp: longest_history_length"},
      {"unit_format_entries", std::to_string(FileSettings{}.unit_format_codes.size()),
       "include/talvenik/dialogue_state.hpp: unit_format_codes"},
  };
  // Without a saver, or for one without params, these names are absent, so a text that uses them
  // comes back from fill_in with unknown set.
  if (saver && saver->params) {
    const SaverParams& params = *saver->params;
    all.push_back({"color_period", std::to_string(params.color_period),
                   "savers/engine/programs.cpp: the saver's color_period"});
    all.push_back({"trail_length", std::to_string(params.trail_length),
                   "savers/engine/programs.cpp: the saver's trail_length"});
    all.push_back({"trail_blanked_after", std::to_string(params.trail_length - 1),
                   "savers/engine/programs.cpp: the saver's trail_length, less one"});
  }
  return all;
}

FilledIn fill_in(std::string_view text, std::span<const Fact> facts) {
  FilledIn out;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t open = text.find('@', at);
    // When no "@" is left, open is npos and the count is huge; substr cuts it to what remains, so
    // the tail is copied before the break.
    out.text += text.substr(at, open - at);
    if (open == std::string_view::npos) break;
    std::size_t end = open + 1;
    while (end < text.size() && in_name(text[end])) ++end;
    // The order matters: text[end] is read only once end is known to be inside the text, and
    // text[open + 1] only once at least one character of a name was found.
    if (end == open + 1 || end == text.size() || text[end] != '@' || !starts_name(text[open + 1])) {
      out.text += '@';  // not a name between two "@"
      // Goes on right after this "@" rather than at end, so the character that stopped the scan
      // can open a name itself: in "@@rate@" the first stays text and the rest becomes the rate.
      at = open + 1;
      continue;
    }
    const std::string_view name = text.substr(open + 1, end - open - 1);
    const auto fact =
        std::find_if(facts.begin(), facts.end(), [&](const Fact& f) { return f.name == name; });
    if (fact == facts.end()) {
      if (out.unknown.empty()) out.unknown = name;
      // An unknown name is copied with both its "@", so the caller can still see it in the text.
      out.text += text.substr(open, end + 1 - open);
    } else {
      out.text += fact->value;
    }
    // Continues past the closing "@", so it cannot open the next name, and an inserted value is
    // not searched for names.
    at = end + 1;
  }
  return out;
}

}  // namespace talvenik
