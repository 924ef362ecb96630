/*
 * Builds the command lines and terminal settings for running the front door and the savers' own
 * programs, and measures what they write. Invocations pair a readable name with an argv, and a
 * shell script can wrap one to show whether the terminal's modes survived it. On the output side,
 * draws are counted after a conversion from UTF-8 to code page 437, while cursor reach and colour
 * use come from one shared scan for CSI sequences. Nothing is kept between calls.
 */
#include "front_door.hpp"

#include <unistd.h>
#include <algorithm>

#include <charconv>
#include <cstdio>

namespace talvenik::test {

std::string front_door() {
  return TALVENIK_FRONT_DOOR;
}

// A fatal failure here keeps the test body from running, so no test tries to start a program that
// is absent.
void FrontDoor::SetUp() {
  ASSERT_FALSE(front_door().empty()) << "this build has no talvenik program";
  ASSERT_EQ(access(front_door().c_str(), X_OK), 0) << front_door() << " is not built";
}

// A script for `sh -c` that runs its own arguments as the command. The status is saved straight
// after "$@", since the next command would overwrite $?. `user_text` lands inside a single-quoted
// printf format, so a quote or a percent sign in it would change the script. `last` runs after the
// report.
std::string around_the_saver(const std::string& last) {
  return "printf '" + user_text +
         "\\r\\n'; before=$(stty -g); \"$@\"; status=$?; "
         "if [ \"$(stty -g)\" = \"$before\" ]; then printf 'modes kept\\r\\n'; "
         "else printf 'modes changed\\r\\n'; fi; printf 'status %d\\r\\n' $status; " +
         last;
}

Invocation talvenik_running(const std::string& saver, const std::vector<std::string>& args) {
  Invocation run{"talvenik " + saver, {front_door(), saver}};
  run.argv.insert(run.argv.end(), args.begin(), args.end());
  return run;
}

Invocation program_running(const std::string& saver, const std::vector<std::string>& args) {
  Invocation run{saver, {built_program("savers/" + saver)}};
  for (const std::string& arg : args) run.name += " " + arg;
  run.argv.insert(run.argv.end(), args.begin(), args.end());
  return run;
}

// The front door's runs come first and get only the seed; the savers' own programs are also given
// --any-key and --alt-screen.
std::vector<Invocation> interactive_runs() {
  const std::vector<std::string> options = {"--seed", "5", "--any-key", "--alt-screen"};
  std::vector<Invocation> runs;
  for (const std::string& saver : one_of_each_kind())
    runs.push_back(talvenik_running(saver, {"--seed", "5"}));
  for (const std::string& saver : one_of_each_kind())
    runs.push_back(program_running(saver, options));
  return runs;
}

ChildOptions user_terminal(int rows, int cols, const std::vector<std::string>& env) {
  ChildOptions options;
  options.via = Via::pty;
  options.rows = rows;
  options.cols = cols;
  options.env = {"TERM=xterm", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "NO_COLOR="};
  options.env.insert(options.env.end(), env.begin(), env.end());
  return options;
}

std::vector<Item> draws_in(std::string_view utf8) {
  return draws_of(read_items(to_cp437(utf8)));
}

// `from` is a byte offset and may lie past the end of what has arrived so far, where substr would
// throw.
size_t draws_since(std::string_view out, size_t from) {
  return from >= out.size() ? 0 : draws_in(out.substr(from)).size();
}

// Counts afresh from `from` each time the condition is tested, so a draw split between two reads
// is counted once its bytes are all there.
bool read_draws(PtySession& session, size_t from, size_t count, double seconds) {
  return session.read_until([&](const std::string& out) { return draws_since(out, from) >= count; },
                            seconds);
}

namespace {

// Calls `each(final, params)` for every CSI sequence in the bytes.
template <typename Each>
void for_each_csi(std::string_view bytes, Each each) {
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] != '\x1b' || bytes[i + 1] != '[') continue;
    size_t end = i + 2;
    while (end < bytes.size() && (bytes[end] < 0x40 || bytes[end] > 0x7e)) ++end;
    // A sequence cut off by the end of the bytes has no final byte and is not reported.
    if (end == bytes.size()) return;
    each(bytes[end], bytes.substr(i + 2, end - i - 2));
    i = end;
  }
}

// An empty or unreadable part counts as 0, so the result has at least one value: "" gives {0},
// ";5" gives {0, 5} and "38:5:9" gives {38, 5, 9}. reach_of relies on this when it takes at[0].
std::vector<int> numbers(std::string_view params) {
  std::vector<int> values;
  while (true) {
    size_t end = params.find_first_of(";:");
    std::string_view part = params.substr(0, end);
    int value = 0;
    std::from_chars(part.data(), part.data() + part.size(), value);
    values.push_back(value);
    if (end == std::string_view::npos) return values;
    params.remove_prefix(end + 1);
  }
}

}  // namespace

// Looks only at absolute positioning, H and f; a missing or zero row or column counts as 1. Rows
// and columns are raised separately, so 12;40H and 3;80H together make the reach at least 12 rows
// and 80 columns.
Reach reach_of(std::string_view bytes) {
  Reach reach;
  for_each_csi(bytes, [&](char final, std::string_view params) {
    if ((final != 'H' && final != 'f') || params.starts_with('?')) return;
    std::vector<int> at = numbers(params);
    reach.rows = std::max(reach.rows, std::max(at[0], 1));
    reach.cols = std::max(reach.cols, at.size() > 1 ? std::max(at[1], 1) : 1);
  });
  return reach;
}

std::vector<std::string> color_sequences(std::string_view bytes) {
  std::vector<std::string> found;
  for_each_csi(bytes, [&](char final, std::string_view params) {
    if (final != 'm' || params.starts_with('?')) return;
    for (int value : numbers(params)) {
      // Covers foreground and background, the defaults 39 and 49 included. A sequence is listed
      // once, whole, at its first such value: "1;31" gives "ESC[1;31m", while "0;1" gives nothing.
      bool color = (value >= 30 && value <= 49) || (value >= 90 && value <= 107);
      if (color) {
        found.push_back("ESC[" + std::string(params) + "m");
        return;
      }
    }
  });
  return found;
}

std::string non_ascii_bytes(std::string_view bytes) {
  std::string found;
  // Unsigned, or a byte above 0x7f could turn negative and print as eight hex digits.
  for (unsigned char byte : bytes) {
    bool plain = (byte >= 0x20 && byte < 0x7f) || byte == '\r' || byte == '\n' || byte == 0x1b;
    if (plain) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    found += hex;
    // Each byte takes four characters, so the list stops after ten.
    if (found.size() >= 40) break;
  }
  return found;
}

}  // namespace talvenik::test
