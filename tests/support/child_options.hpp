// Ready-made options for a child run.
#pragma once

#include <string>
#include <vector>

#include "support/child_run.hpp"

namespace talvenik::test {

// Scripted `input`, working folder `cwd` (empty: unchanged) and the way the
// child is connected.
ChildOptions child_options(std::string input = "", std::string cwd = "", Via via = Via::pipes);

// Over a pseudo-terminal, typing `lines` one by one; with `echo` the
// terminal shows the typing.
ChildOptions on_terminal(const std::vector<std::string>& lines = {}, bool echo = false);

}  // namespace talvenik::test
