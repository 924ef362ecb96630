#include "lock/run_lock.hpp"

#include <csignal>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "console/lock/lock_terminal.hpp"
#include "console/lock/lock_user.hpp"
#include "console/lock/pam_check.hpp"
#include "console/lock/picture_child.hpp"
#include "console/lock/secret_memory.hpp"
#include "console/output/clock.hpp"
#include "console/output/control_bytes.hpp"
#include "console/output/end_notes.hpp"
#include "console/output/escape_sequences.hpp"
#include "console/output/events.hpp"
#include "console/output/output_filters.hpp"
#include "console/output/signals.hpp"
#include "console/output/sys.hpp"
#include "console/output/window_size.hpp"
#include "lock/backoff.hpp"
#include "lock/failed_attempts.hpp"
#include "lock/key_queue.hpp"
#include "lock/line_editor.hpp"
#include "lock/locked_by.hpp"
#include "lock/prompt_box.hpp"

namespace talvenik {

namespace {

constexpr int standard_error = 2;
constexpr std::int64_t ns_per_ms = 1'000'000;
// The second of the prompt's timeout and of the delays after a failure. A
// build for the tests of their timing makes it shorter, so that those need
// not wait them out; the lock users get has 1000.
#ifndef TALVENIK_LOCK_SECOND_MS
#define TALVENIK_LOCK_SECOND_MS 1000
#endif
constexpr std::int64_t lock_second_ns = TALVENIK_LOCK_SECOND_MS * ns_per_ms;
constexpr std::int64_t prompt_timeout_ns = prompt_timeout_seconds * lock_second_ns;
// An Esc with nothing after it for this long is the key on its own.
constexpr std::int64_t escape_pause_ns = 50 * ns_per_ms;
// A picture that dies this soon after its start, this many times in a row,
// is not started again: the screen stays blank.
constexpr std::int64_t short_life_ns = 2'000 * ns_per_ms;
constexpr int most_short_lives = 3;
constexpr std::int64_t read_error_pause_ns = 100 * ns_per_ms;
// While the prompt is up, keys are read on this tick, whether or not one
// came: the lock's wake-ups, which another account can count in /proc, do
// not follow the keys.
constexpr std::int64_t key_tick_ns = 20 * ns_per_ms;
// What a terminal that is behind may be owed before the newest screen is
// sent whole in its place.
constexpr std::size_t most_owed = 16 * 1024;

constexpr auto blanking_screen =
    escape::join({escape::cancel, escape::reset_attributes, escape::clear_screen});
constexpr std::string_view blank_screen = blanking_screen.view();
constexpr std::string_view wrong_password = "Wrong password";

// `why` may name what the environment gave (PAM's folder).
int refuse(const std::string& why) {
  write_all(standard_error,
            std::string(program_name()) + ": --lock: " + printable_host_text(why) + "\n");
  return 2;
}

// The picture as the front door draws it, with the terminal left to the lock.
// With the time (unless --no-clock) and whose lock it is in its corner.
Options picture_options(const Options& options, std::string_view user, const TimeOfDay& since) {
  Options picture = options;
  picture.lock = false;
  picture.alt_screen = false;
  picture.any_key = false;
  picture.clean_exit = false;
  picture.steps.reset();
  picture.fit = true;  // it starts again, on a clean screen, when told to go on
  picture.clock = options.clock.value_or(ClockShown::minutes);
  picture.lock_line = locked_by_text(user, since);
  return picture;
}

class Lock : public PamQuestions {
 public:
  Lock(const Options& options, DrawPicture draw, PamCheck& pam, std::string_view user)
      : draw_(draw),
        encoding_(options.encoding.value_or(locale_is_utf8() ? Encoding::utf8 : Encoding::ascii)),
        pam_(pam),
        editor_(secret_buffer()),
        keys_(secret_keys()),
        locked_at_(time_of_day()) {
    box_.title = std::string(user) + "@" + host_name();
    picture_ = picture_options(options, user, locked_at_);
    owed_.reserve(most_owed);
  }

  [[noreturn]] void run();

  std::optional<std::span<const char>> answer(std::string_view prompt, bool echo) override;
  void tell(std::string_view message, bool error) override;

 private:
  enum class Shown { picture, prompt };

  [[noreturn]] void finish(int status);
  struct Wake {
    std::string_view keys;      // waiting for the line (keys_)
    bool escape_alone = false;  // a pending Esc had nothing after it
  };
  // One wait for keys, a signal, or until_ns (negative: no limit). Ends the
  // lock on TERM and on a terminal that is gone. Keys typed ahead come
  // first, without a wait.
  Wake wait_once(std::int64_t until_ns);
  // The keys that came since the last tick, read at this one.
  Wake on_the_tick();
  void reading_failed();
  void take_back_the_terminal();
  void look_after_picture();
  void start_picture();
  void show_picture();
  void show_prompt();
  void tell_failures();
  void draw_box(bool clear_first = false);
  // Bytes for the terminal, written as far as it takes them now; what it
  // does not take is owed, and written on the next ticks.
  void send(std::string_view bytes);
  void pay();
  // What a wake brings to the line: Enter, Esc or nothing yet.
  LineEditor::Event edit(const Wake& wake);
  void try_password();
  void after_failure();
  std::int64_t prompt_deadline() const { return last_key_ns_ + prompt_timeout_ns; }
  bool ticking() const { return shown_ == Shown::prompt || !owed_.empty(); }

  Options picture_;
  DrawPicture draw_;
  Encoding encoding_;
  PamCheck& pam_;
  LineEditor editor_;
  KeyQueue keys_;
  TimeOfDay locked_at_;
  PromptBox box_;
  PictureChild child_;
  Shown shown_ = Shown::picture;
  std::int64_t last_key_ns_ = 0;
  std::int64_t next_tick_ns_ = 0;
  int failures_ = 0;
  int short_lives_ = 0;
  bool picture_given_up_ = false;
  int questions_asked_ = 0;  // in this try's conversation
  std::int64_t keys_rest_until_ns_ = 0;
  std::string owed_;
};

void Lock::run() {
  keep_notes_for_the_end();  // the picture's lines (picture_child.hpp)
  lock_terminal_enter();
  start_picture();
  for (;;) {
    Wake wake = wait_once(shown_ == Shown::prompt ? prompt_deadline() : -1);
    if (shown_ == Shown::picture) {
      if (wake.keys.empty()) continue;
      show_prompt();
      editor_.drop_next_key();  // whichever key brought the prompt up
    }
    switch (edit(wake)) {
      case LineEditor::Event::enter:
        try_password();
        break;
      case LineEditor::Event::escape:
        show_picture();
        break;
      case LineEditor::Event::none:
        if (wake.keys.empty() && monotonic_ns() >= prompt_deadline()) show_picture();
        break;
    }
  }
}

// On the picture a key is an event, read into the locked page. While the
// prompt is up the lock wakes on a fixed tick instead, key or no key, and
// reads what came meanwhile: its wake-ups say nothing of the keys.
Lock::Wake Lock::wait_once(std::int64_t until_ns) {
  if (!keys_.waiting().empty()) return {keys_.waiting()};
  const bool ticks = ticking();
  std::int64_t deadline = until_ns >= 0 ? until_ns : no_deadline;
  if (ticks) deadline = std::min(deadline, next_tick_ns_);
  // A read that failed is not tried again at once.
  const bool keys_rest = monotonic_ns() < keys_rest_until_ns_;
  if (keys_rest) deadline = std::min(deadline, keys_rest_until_ns_);
  const bool key_events = shown_ == Shown::picture && !keys_rest;
  const Event event = wait_for_event(deadline, {.keys = key_events ? STDIN_FILENO : -1,
                                                .extra = child_.lines_descriptor(),
                                                .key_room = keys_.free_room()});
  switch (event.kind) {
    case EventKind::ending_signal:
      finish(128 + event.signal_number);
    case EventKind::hang_up:
      finish(1);
    case EventKind::descriptor:
      child_.take_lines();
      break;
    case EventKind::child:
      look_after_picture();
      break;
    case EventKind::resized:
      if (shown_ == Shown::prompt) draw_box(true);
      break;
    case EventKind::resumed:
      take_back_the_terminal();
      break;
    case EventKind::key:
      keys_.added(event.size);
      last_key_ns_ = monotonic_ns();
      return {keys_.waiting()};
    case EventKind::input_ended:
    case EventKind::input_failed:
      reading_failed();
      break;
    case EventKind::timeout:
      if (ticks && monotonic_ns() >= next_tick_ns_) return on_the_tick();
      break;
  }
  return {};
}

Lock::Wake Lock::on_the_tick() {
  const std::int64_t now = monotonic_ns();
  while (next_tick_ns_ <= now) next_tick_ns_ += key_tick_ns;
  pay();
  if (shown_ != Shown::prompt || now < keys_rest_until_ns_) return {};
  const WaitingKeys got = lock_terminal_read_waiting(keys_.free_room());
  if (got.failed) reading_failed();
  if (got.size == 0) {
    Wake wake;
    wake.escape_alone = editor_.escape_pending() && now - last_key_ns_ >= escape_pause_ns;
    return wake;
  }
  keys_.added(got.size);
  last_key_ns_ = now;
  return {keys_.waiting()};
}

void Lock::reading_failed() {
  if (lock_terminal_hung_up()) finish(1);
  keys_rest_until_ns_ = monotonic_ns() + read_error_pause_ns;
}

// Whoever stopped the lock may have changed the terminal meanwhile (a
// shell takes its own modes back when a job stops): its modes and its
// screen again, before any key is read. In the background it waits for the
// continue that brings it to the front.
void Lock::take_back_the_terminal() {
  if (!lock_terminal_in_foreground()) return;
  lock_terminal_reassert();
  send(lock_screen_bytes());
  if (shown_ == Shown::prompt)
    draw_box();
  else if (child_.running())
    child_.resume();  // its picture again, from the start
}

void Lock::finish(int status) {
  child_.end();
  editor_.clear();
  keys_.drop();
  lock_terminal_leave();
  take_the_way_out();  // the notes kept, now that the user's screen is back
  if (status == 0 && failures_ > 0)
    write_all(standard_error, failed_attempts_text(failures_, locked_at_) + "\n");
  if (status > 128) end_by_default_action(status - 128);
  _exit(status);
}

// A dead picture never opens the lock: the terminal's modes again, and a
// new picture, or a blank screen when they keep dying.
void Lock::look_after_picture() {
  if (!child_.ended()) return;
  lock_terminal_reassert();
  const bool short_life = monotonic_ns() - child_.started_ns() < short_life_ns;
  short_lives_ = short_life ? short_lives_ + 1 : 0;
  if (short_lives_ >= most_short_lives) picture_given_up_ = true;
  if (shown_ == Shown::picture) start_picture();
}

void Lock::start_picture() {
  // Started only while no key is in the locked page: the child has a copy
  // of the lock's memory.
  if (!picture_given_up_ && child_.start([this] { return draw_(picture_); })) return;
  picture_given_up_ = true;
  send(blank_screen);
}

// The picture draws on a screen of its own: what the box still owed the
// terminal goes, but for the cancel of a sequence it may have cut.
void Lock::show_picture() {
  editor_.clear();
  keys_.drop();
  box_.messages.clear();
  shown_ = Shown::picture;
  if (!owed_.empty()) {
    owed_.clear();
    send(escape::cancel);
  }
  if (child_.running())
    child_.resume();
  else
    start_picture();
}

// The failures since the lock began are told as soon as the box comes up,
// where whoever comes back reads them before unlocking.
void Lock::show_prompt() {
  child_.pause();
  editor_.clear();
  box_.messages.clear();
  tell_failures();
  shown_ = Shown::prompt;
  next_tick_ns_ = monotonic_ns() + key_tick_ns;
  draw_box();
}

void Lock::tell_failures() {
  if (failures_ > 0) box_.messages.push_back(failed_attempts_text(failures_, locked_at_));
}

void Lock::draw_box(bool clear_first) {
  box_.typed = !editor_.empty();
  const WindowSize window = window_size();
  std::string bytes = clear_first ? std::string(blank_screen) : std::string();
  bytes += prompt_box_bytes(box_, window.rows, window.cols, encoding_);
  send(bytes);
}

// A terminal that is behind takes the rest once it reads again; one that
// stays behind gets, in the end, the newest screen whole after a cancel of
// what it was cut in.
void Lock::send(std::string_view bytes) {
  if (owed_.size() + bytes.size() > most_owed) owed_ = escape::cancel;
  owed_ += bytes;
  pay();
}

void Lock::pay() {
  if (!owed_.empty()) owed_.erase(0, lock_terminal_write_some(owed_));
}

// The box's mark follows whether anything is typed.
LineEditor::Event Lock::edit(const Wake& wake) {
  if (wake.escape_alone) return editor_.escape_alone();
  const LineEditor::Fed fed = editor_.feed(wake.keys);
  keys_.take(fed.taken);
  if (fed.event == LineEditor::Event::none && box_.typed == editor_.empty()) draw_box();
  return fed.event;
}

void Lock::try_password() {
  box_.messages.clear();
  bool right = false;
  if (!editor_.overflowed()) {
    questions_asked_ = 0;
    right = pam_.check(*this);
  }
  editor_.clear();
  if (right) finish(0);
  after_failure();
}

// The failure shown, then the lock's own delay, during which every key is
// read and dropped: a paste of many lines is one try.
void Lock::after_failure() {
  ++failures_;
  box_.messages.emplace_back(wrong_password);
  tell_failures();
  box_.prompt.clear();  // "Password:" only where keys are taken
  draw_box();
  const std::int64_t until = monotonic_ns() + failure_delay_seconds(failures_) * lock_second_ns;
  while (monotonic_ns() < until) {
    wait_once(until);
    keys_.drop();
  }
  lock_terminal_discard_input();
  editor_.clear();
  box_.prompt = PromptBox{}.prompt;
  draw_box();
  last_key_ns_ = monotonic_ns();
}

// The first question takes the line typed before Enter; a further one (a
// second factor) is shown in the box and gets a line of its own, from the
// keys typed after that Enter on.
std::optional<std::span<const char>> Lock::answer(std::string_view prompt, bool) {
  if (++questions_asked_ == 1) return editor_.line();
  editor_.clear();
  box_.prompt = std::string(prompt);
  draw_box();
  last_key_ns_ = monotonic_ns();
  for (;;) {
    const Wake wake = wait_once(prompt_deadline());
    switch (edit(wake)) {
      case LineEditor::Event::enter:
        if (editor_.overflowed()) return std::nullopt;
        return editor_.line();
      case LineEditor::Event::escape:
        return std::nullopt;
      case LineEditor::Event::none:
        if (wake.keys.empty() && monotonic_ns() >= prompt_deadline()) return std::nullopt;
        break;
    }
  }
}

void Lock::tell(std::string_view message, bool) {
  box_.messages.emplace_back(message);
  draw_box();
}

}  // namespace

int run_lock(const Options& options, DrawPicture draw) {
  install_signal_handlers(SignalPlan::lock);
  if (!lock_input_is_terminal()) return refuse("standard input is not a terminal");
  if (!lock_output_is_terminal()) return refuse("standard output is not a terminal");
  if (!pam_built())
    return refuse("this talvenik was built without PAM, so it cannot check a password");
  if (std::string missing = pam_service_missing(); !missing.empty()) return refuse(missing);
  std::optional<std::string> user = real_user_name();
  if (!user) return refuse("the real user id has no account name");
  if (!lock_terminal_in_foreground())
    return refuse("not in the terminal's foreground, where the keys come");
  make_undumpable();
  PamCheck pam;
  if (std::string error; !pam.open(*user, error)) return refuse(error);
  static Lock lock(options, draw, pam, *user);
  lock.run();
}

}  // namespace talvenik
