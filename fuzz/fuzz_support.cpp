/*
 * Lets a fuzz target play both ends of a console: the typing goes in through a pipe, and the
 * output is collected in a string. The keyboard pipe is set up once per process, before the first
 * typed line, and its write end stays open between inputs. A captured output is installed for one
 * scope, and its end puts a refusing console in its place.
 */
#include "fuzz/fuzz_support.hpp"

#include <poll.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace talvenik::fuzz {

namespace {

Console& idle_console() {
  struct RefusingSink final : ByteSink {
    void put(std::string_view) override {
      require(false, "nothing is written outside a captured output");
    }
  };
  static RefusingSink sink;
  static Console console(sink, false);
  return console;
}

int keyboard_writer = -1;

}  // namespace

void require(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "invariant broken: %s\n", what);
  std::abort();
}

std::size_t text_length(std::string_view text) {
  // The explicit 3 keeps the NUL in the set; built from the bare literal, the view would end at
  // the blank. For "ab" and two blanks, last is 1 and the length 2.
  const std::size_t last = text.find_last_not_of(std::string_view(" \0\x1a", 3));
  return last == std::string_view::npos ? 0 : last + 1;
}

CapturedOutput::CapturedOutput(bool shared_state) : console_(sink_, shared_state) {
  console_use(console_);
}

CapturedOutput::~CapturedOutput() {
  // Goes back to the idle console, not to an earlier capture, so captures do not nest.
  console_use(idle_console());
}

void keyboard_from_pipe() {
  int ends[2];
  require(pipe(ends) == 0, "a pipe for the keyboard");
  require(dup2(ends[0], STDIN_FILENO) == STDIN_FILENO, "the pipe as standard input");
  close(ends[0]);
  keyboard_writer = ends[1];
}

void type_line(std::string_view line) {
  require(line.find('\n') == std::string_view::npos, "a typed line holds no line end");
  const std::string typed = std::string(line) + '\n';
  // Far below the pipe's capacity: the write is whole and does not block.
  require(typed.size() < 4096, "a typed line fits the pipe");
  require(write(keyboard_writer, typed.data(), typed.size()) == static_cast<ssize_t>(typed.size()),
          "the typed line reaches the keyboard");
}

std::string untyped_rest() {
  std::string rest;
  pollfd input{STDIN_FILENO, POLLIN, 0};
  // The zero timeout ends the loop once the pipe is empty; with the write end open, a further read
  // would block.
  while (poll(&input, 1, 0) == 1 && (input.revents & POLLIN)) {
    char bytes[256];
    const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
    require(got > 0, "the rest of the typing reads");
    rest.append(bytes, static_cast<std::size_t>(got));
  }
  return rest;
}

const std::string& run_folder() {
  // Never destroyed: the exit handler that removes the folder runs after
  // the destructors of statics made before it.
  static const std::string& folder = []() -> const std::string& {
    const char* tmp = std::getenv("TMPDIR");
    auto* made = new std::string(std::string(tmp && *tmp ? tmp : "/tmp") + "/talvenik-fuzz-XXXXXX");
    require(mkdtemp(made->data()) != nullptr, "a folder for the run");
    std::atexit([] { std::filesystem::remove_all(run_folder()); });
    return *made;
  }();
  return folder;
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the stream, so the check after it also catches a failed last write.
  out.close();
  require(out.good(), "the input is written to its file");
}

}  // namespace talvenik::fuzz
