// The child-process half of the fixture, apart so that tests which never
// start a child do not need it.
#include "console/terminal.hpp"
#include "dialogue_fixture.hpp"

namespace talvenik::test {

ChildResult run_dialogue(const std::function<int()>& body, const ChildOptions& options) {
  return run_child(
      [&] {
        terminal_init(Encoding::cp437);
        console_init();
        return body();
      },
      options);
}

ChildOptions on_terminal(const std::vector<std::string>& lines, bool echo) {
  ChildOptions options;
  options.via = Via::pty;
  for (const std::string& line : lines) options.input += line + "\n";
  options.echo = echo;
  return options;
}

ChildOptions on_pipes(std::string input) {
  ChildOptions options;
  options.via = Via::pipes;
  options.input = std::move(input);
  return options;
}

std::string answer_record(std::string_view answer) {
  return " [" + std::string(answer) + "]";
}

}  // namespace talvenik::test
