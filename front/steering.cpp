/*
 * Turns keys and clock time into changes of the running picture: its pace, theme, corner box and
 * help. showing records the saver and seed, and started then announces the picture to the screen
 * before its corner is drawn. A key that asks for another picture only leaves a note in asked_;
 * the front door's loop collects it with take_asked once play has returned, and picks the saver
 * and seed. The screen may be null when no box can show, but keys need one.
 */
#include "front/steering.hpp"

#include <algorithm>
#include <array>

#include "console/output/clock.hpp"
#include "console/output/control_bytes.hpp"
#include "console/output/cp437.hpp"
#include "console/output/end_notes.hpp"
#include "console/output/escape_sequences.hpp"
#include "console/output/events.hpp"
#include "console/output/terminal_edge.hpp"
#include "console/output/window_size.hpp"
#include "savers/step_pacer.hpp"
#include "talvenik/program_name.hpp"

namespace talvenik {

namespace {

constexpr std::int64_t ns_per_second = 1'000'000'000;

// Keeps the last two digits: 7 gives "07".
std::string two_digits(int value) {
  return {static_cast<char>('0' + value / 10 % 10), static_cast<char>('0' + value % 10)};
}

// The keys' help, made once from the table.
struct HelpLines {
  std::array<std::string, std::size(steering_keys) + 1> text;
  std::array<std::string_view, std::size(steering_keys) + 1> lines;

  HelpLines() {
    text[0] = "Keys";
    for (std::size_t i = 0; i < std::size(steering_keys); ++i) {
      std::string keys(steering_keys[i].keys);
      // Pads or cuts the keys to 7 columns, so that the descriptions line up.
      keys.resize(7, ' ');
      text[i + 1] = keys + std::string(steering_keys[i].does);
    }
    // The views point into this object's own strings, so they are taken once the texts are final,
    // and a copy's views would still point into the first object. help_lines hands out a reference
    // to the single one.
    for (std::size_t i = 0; i < text.size(); ++i) lines[i] = text[i];
  }
};

const HelpLines& help_lines() {
  static const HelpLines help;
  return help;
}

bool is(std::string_view key, char lower) {
  return key.size() == 1 && (key[0] == lower || key[0] == lower - 'a' + 'A');
}

}  // namespace

std::string clock_text(int hour, int minute, int second, ClockShown shown) {
  std::string text = two_digits(hour) + ":" + two_digits(minute);
  if (shown == ClockShown::seconds) text += ":" + two_digits(second);
  return text;
}

FrontSteering::FrontSteering(const Options& options, FrontScreen* screen, ColorDepth depth)
    : options_(options),
      screen_(screen),
      depth_(depth),
      rate_(options.rate.value_or(front_rate)),
      theme_(static_cast<std::size_t>(options.theme - themes)),
      clock_(options.clock.value_or(ClockShown::none)),
      next_change_ns_(clock_ == ClockShown::none ? no_deadline : 0) {
  Lacking lacking;
  lock_line_ = typed_to_cp437(printable_host_text(options.lock_line), lacking);
  message_ = typed_to_cp437(printable_host_text(options.message), lacking);
  help_lines();  // made now, not while the picture runs
}

void FrontSteering::started(Geometry geometry) {
  if (!screen_) return;
  // A grid larger than the window (--no-fit) shows its top left.
  const WindowSize window = window_size();
  // Must come before the corner: picture marks the old screen as still showing, so the box waits
  // for the clear instead of being drawn over the last picture.
  screen_->picture({std::min(geometry.rows, window.rows), std::min(geometry.cols, window.cols)});
  if (clock_ != ClockShown::none)
    change(monotonic_ns());
  else
    draw_corner();
}

KeyAction FrontSteering::key(std::string_view key) {
  if (!options_.keys) return KeyAction::end;
  const bool helped = screen_->help_shown();
  // Any key takes the help away; "?" shows it again only when it was not.
  if (helped) screen_->help({});
  if (key == " ") {
    paused_ = !paused_;
    return KeyAction::pace;
  }
  if (is(key, 'n') || is(key, 's')) {
    // The front door draws a new seed for "s" even when --seed was given; for "n" a given seed
    // stays, unless the same saver comes up again.
    asked_ = is(key, 'n') ? Asked::another_saver : Asked::new_seed;
    return KeyAction::another;
  }
  if (key == "+" || key == "-") {
    // Doubles or halves within 1 and the pacer's limit: 60 goes to 120 or 30, and 1 stays at 1
    // where halving would give 0.
    rate_ = key == "+" ? std::min(rate_ * 2, StepPacer::max_rate)
                       : std::max<std::int64_t>(rate_ / 2, 1);
    say();
    return KeyAction::pace;
  }
  if (is(key, 't')) {
    theme_ = (theme_ + 1) % std::size(themes);
    // The new palette must be in force before the repaint, which sends the recorded cells through
    // it; the theme after the last is the first again.
    terminal_map_colors(themes[theme_].palette, depth_);
    screen_->repaint();
    say();
    return KeyAction::none;
  }
  if (key == "?") {
    if (!helped) screen_->help(help_lines().lines);
    return KeyAction::none;
  }
  // The whole key is compared, so a longer sequence that merely begins with the escape byte does
  // not end the program.
  if (is(key, 'q') || key == std::string_view(&escape::esc, 1)) return KeyAction::end;  // Esc
  return KeyAction::none;
}

void FrontSteering::change(std::int64_t now_ns) {
  if (clock_ == ClockShown::none) return;
  const TimeOfDay now = time_of_day();
  clock_line_ = clock_text(now.hour, now.minute, now.second, clock_);
  // While the picture goes on, the next frame takes it in its write.
  draw_corner(paused_);
  // At the next minute, or second, by the clock's own hundredths.
  const std::int64_t into_second = now.hundredths * (ns_per_second / 100);
  // At 12:34:56.25 the next second is 0.75 s away and the next minute 60 - 56 - 0.25 = 3.75 s. The
  // least of 1 ns below keeps the deadline after now_ns even when the clock reads second 60.
  const std::int64_t left = clock_ == ClockShown::seconds
                                ? ns_per_second - into_second
                                : (60 - now.second) * ns_per_second - into_second;
  next_change_ns_ = now_ns + std::max<std::int64_t>(left, 1);
}

void FrontSteering::draw_corner(bool at_once) {
  if (!screen_) return;
  std::array<std::string_view, FrontScreen::most_corner_lines> lines;
  std::size_t count = 0;
  // The screen copies these views, so clock_line_ may change afterwards. With no line at all the
  // count is 0, which takes the box away.
  if (clock_ != ClockShown::none && !clock_line_.empty()) lines[count++] = clock_line_;
  if (!lock_line_.empty()) lines[count++] = lock_line_;
  if (!message_.empty()) lines[count++] = message_;
  screen_->corner({lines.data(), count}, at_once);
}

Asked FrontSteering::take_asked() {
  return std::exchange(asked_, Asked::nothing);
}

void FrontSteering::showing(const SaverProgram& saver, std::int32_t seed) {
  saver_ = &saver;
  seed_ = seed;
  say();
}

std::string FrontSteering::picture_line() const {
  std::string line = std::string(program_name()) + ": " + std::string(saver_->name) + " --seed " +
                     std::to_string(seed_);
  if (theme_ != 0) line += " --theme " + std::string(themes[theme_].name);
  // The rate is named only once "+" or "-" has moved it from the starting one, and the theme only
  // when it is not the first.
  if (rate_ != options_.rate.value_or(front_rate)) line += " --rate " + std::to_string(rate_);
  return line;
}

void FrontSteering::say() const {
  if (options_.verbose && saver_) say_note(picture_line());
}

}  // namespace talvenik
