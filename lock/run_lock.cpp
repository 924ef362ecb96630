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
#include "lock/line_editor.hpp"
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
Options picture_options(const Options& options) {
  Options picture = options;
  picture.lock = false;
  picture.alt_screen = false;
  picture.any_key = false;
  picture.clean_exit = false;
  picture.steps.reset();
  picture.fit = true;  // it starts again, on a clean screen, when told to go on
  return picture;
}

class Lock : public PamQuestions {
 public:
  Lock(const Options& options, DrawPicture draw, PamCheck& pam, std::string title)
      : draw_(draw),
        encoding_(options.encoding.value_or(locale_is_utf8() ? Encoding::utf8 : Encoding::ascii)),
        pam_(pam),
        editor_(secret_buffer()),
        locked_at_(time_of_day()) {
    box_.title = std::move(title);
    picture_ = picture_options(options);
  }

  [[noreturn]] void run();

  std::optional<std::span<const char>> answer(std::string_view prompt, bool echo) override;
  void tell(std::string_view message, bool error) override;

 private:
  enum class Shown { picture, prompt };

  [[noreturn]] void finish(int status);
  struct Wake {
    std::string_view keys;      // read now
    bool escape_alone = false;  // a pending Esc had nothing after it
  };
  // One wait for keys, a signal, or until_ns (negative: no limit). Ends the
  // lock on TERM and on a terminal that is gone.
  Wake wait_once(std::int64_t until_ns);
  void look_after_picture();
  void start_picture();
  void show_picture();
  void show_prompt();
  void draw_box(bool clear_first = false);
  // What a wake brings to the line: Enter, Esc or nothing yet.
  LineEditor::Event edit(const Wake& wake);
  void try_password();
  void after_failure();
  std::int64_t prompt_deadline() const { return last_key_ns_ + prompt_timeout_ns; }

  Options picture_;
  DrawPicture draw_;
  Encoding encoding_;
  PamCheck& pam_;
  LineEditor editor_;
  TimeOfDay locked_at_;
  PromptBox box_;
  PictureChild child_;
  Shown shown_ = Shown::picture;
  std::int64_t last_key_ns_ = 0;
  int failures_ = 0;
  int short_lives_ = 0;
  bool picture_given_up_ = false;
  int questions_asked_ = 0;  // in this try's conversation
  Event key_;                // the last key read, wiped once the line has it
  std::int64_t keys_rest_until_ns_ = 0;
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
      // Enter or Esc that bring the prompt up are not the line's; a
      // printable key is its first character.
      std::string_view& keys = wake.keys;
      if (keys == std::string_view(&escape::esc, 1) || keys.front() == '\r' || keys.front() == '\n')
        keys.remove_prefix(1);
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

Lock::Wake Lock::wait_once(std::int64_t until_ns) {
  explicit_bzero(&key_, sizeof key_);
  Wake wake;
  std::int64_t deadline = until_ns >= 0 ? until_ns : no_deadline;
  const std::int64_t now = monotonic_ns();
  const bool escape_waits = editor_.escape_pending() && now + escape_pause_ns < deadline;
  if (escape_waits) deadline = now + escape_pause_ns;
  // A read that failed is not tried again at once.
  const bool keys_rest = now < keys_rest_until_ns_;
  if (keys_rest) deadline = std::min(deadline, keys_rest_until_ns_);
  const Event event = wait_for_event(
      deadline, {.keys = keys_rest ? -1 : STDIN_FILENO, .extra = child_.lines_descriptor()});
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
    case EventKind::resumed:
      if (shown_ == Shown::prompt) draw_box(true);
      break;
    case EventKind::key:
      key_ = event;
      wake.keys = key_.key();
      last_key_ns_ = monotonic_ns();
      break;
    case EventKind::input_ended:
    case EventKind::input_failed:
      if (lock_terminal_hung_up()) finish(1);
      keys_rest_until_ns_ = monotonic_ns() + read_error_pause_ns;
      break;
    case EventKind::timeout:
      wake.escape_alone = escape_waits;
      break;
  }
  return wake;
}

void Lock::finish(int status) {
  child_.end();
  editor_.clear();
  lock_terminal_leave();
  take_the_way_out();  // the notes kept, now that the user's screen is back
  if (status == 0) write_all(standard_error, failed_attempts_text(failures_, locked_at_));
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
  // Started only while no password is in the buffer: the child has a copy
  // of the lock's memory.
  if (!picture_given_up_ && child_.start([this] { return draw_(picture_); })) return;
  picture_given_up_ = true;
  lock_terminal_write(blank_screen);
}

void Lock::show_picture() {
  editor_.clear();
  box_.messages.clear();
  shown_ = Shown::picture;
  if (child_.running())
    child_.resume();
  else
    start_picture();
}

void Lock::show_prompt() {
  child_.pause();
  editor_.clear();
  box_.messages.clear();
  shown_ = Shown::prompt;
  draw_box();
}

void Lock::draw_box(bool clear_first) {
  const WindowSize window = window_size();
  std::string bytes = clear_first ? std::string(blank_screen) : std::string();
  bytes += prompt_box_bytes(box_, window.rows, window.cols, encoding_);
  lock_terminal_write(bytes);
}

LineEditor::Event Lock::edit(const Wake& wake) {
  if (wake.escape_alone) return editor_.escape_alone();
  const LineEditor::Event event = editor_.feed(wake.keys).event;
  explicit_bzero(&key_, sizeof key_);
  return event;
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
// dropped: a paste of many lines is one try.
void Lock::after_failure() {
  ++failures_;
  box_.messages.emplace_back(wrong_password);
  box_.prompt.clear();  // "Password:" only where keys are taken
  draw_box();
  const std::int64_t until = monotonic_ns() + failure_delay_seconds(failures_) * lock_second_ns;
  while (monotonic_ns() < until) wait_once(until);
  lock_terminal_discard_input();
  editor_.clear();
  box_.prompt = PromptBox{}.prompt;
  draw_box();
  last_key_ns_ = monotonic_ns();
}

// The first question takes the line typed before Enter; a further one (a
// second factor) is shown in the box and gets a line of its own.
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
  static Lock lock(options, draw, pam, *user + "@" + host_name());
  lock.run();
}

}  // namespace talvenik
