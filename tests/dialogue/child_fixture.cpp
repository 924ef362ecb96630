// The child-process half of the fixture, apart so that tests which never
// start a child do not need it.
#include "dialogue_fixture.hpp"
#include "talvenik/output.hpp"
#include "talvenik/terminal.hpp"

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

std::string answer_record(std::string_view answer) {
  return " [" + std::string(answer) + "]";
}

}  // namespace talvenik::test
