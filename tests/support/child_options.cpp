/*
 * Builds options for a child run; on_terminal goes through child_options and leaves the working
 * folder unchanged.
 */
#include "support/child_options.hpp"

#include <utility>

namespace talvenik::test {

ChildOptions child_options(std::string input, std::string cwd, Via via) {
  ChildOptions options;
  options.input = std::move(input);
  options.cwd = std::move(cwd);
  options.via = via;
  return options;
}

ChildOptions on_terminal(const std::vector<std::string>& lines, bool echo) {
  std::string typed;
  // The line feed is added here, so an empty entry types a bare Enter.
  for (const std::string& line : lines) typed += line + "\n";
  ChildOptions options = child_options(std::move(typed), "", Via::pty);
  options.echo = echo;
  return options;
}

}  // namespace talvenik::test
