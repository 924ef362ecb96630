// Running the front door `talvenik`, and the savers' own programs with its
// options, on a terminal as a user has it, and reading what they drew.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "saver_run.hpp"
#include "support/child_run.hpp"
#include "support/pty_session.hpp"

namespace talvenik::test {

// Path of the built talvenik.
std::string front_door();

// Tests of the front door fail at once, saying why, where it is not built.
class FrontDoor : public testing::Test {
 protected:
  void SetUp() override;
};

// A way to start a saver: its command line, argv[0] the path.
struct Invocation {
  std::string name;
  std::vector<std::string> argv;
};

// talvenik with the saver's name and the arguments.
Invocation talvenik_running(const std::string& saver, const std::vector<std::string>& args = {});
// savers/<name> with the arguments.
Invocation program_running(const std::string& saver, const std::vector<std::string>& args);

// One saver of each kind (one_of_each_kind) under talvenik, and the same
// savers' own programs given talvenik's options: the runs a key ends.
std::vector<Invocation> interactive_runs();

// The text on the screen before the saver starts.
inline const std::string user_text = "the user was here";

// A shell's part around a saver, for `sh -c <part> sh <saver's argv>`: it
// prints user_text, runs the saver, compares the terminal's modes before and
// after ("modes kept" or "modes changed"), prints "status N" and then does
// `last` ("exit $status", or "exec sleep 600" to keep a tmux pane).
std::string around_the_saver(const std::string& last = "exit $status");

// A terminal as a user has it (TERM=xterm, a UTF-8 locale, NO_COLOR unset
// in effect), of the given size, plus `env`.
ChildOptions user_terminal(int rows = 25, int cols = 80, const std::vector<std::string>& env = {});

// The draws (a cursor position and a glyph) in bytes as a UTF-8 terminal
// received them.
std::vector<Item> draws_in(std::string_view utf8);

// How many draws the output holds from byte `from` on.
size_t draws_since(std::string_view out, size_t from);
// Reads until `count` draws have come since byte `from`; whether they came.
bool read_draws(PtySession& session, size_t from, size_t count, double seconds);

// The largest row and column any cursor position reaches in the bytes.
struct Reach {
  int rows = 0, cols = 0;
};
Reach reach_of(std::string_view bytes);

// The SGR sequences in the bytes that set a colour (foreground, background,
// bright or 256-colour forms), as they were written.
std::vector<std::string> color_sequences(std::string_view bytes);

// Bytes outside printable ASCII, escape sequences and CR/LF, at most a few.
std::string non_ascii_bytes(std::string_view bytes);

}  // namespace talvenik::test
