// The front door in a pane of a tmux server of the test's own, and what
// the pane shows.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "front_door.hpp"
#include "tmux_server.hpp"

namespace talvenik::test {

// The pane's lines.
std::vector<std::string> lines_of(const std::string& screen);
// Characters of a UTF-8 line.
size_t width_of(const std::string& line);
// The cells drawn, but on the line the shell's part wrote before the saver.
size_t saver_cells(const std::string& screen);
// The saver is drawing: cells drawn and the shell's part not yet at its end.
bool shows_picture(const std::string& screen);

class InTmux : public FrontDoor {
 protected:
  void SetUp() override;

  // Starts the saver in the pane of a new session of the given size, inside
  // the shell's part, with `env` ("NAME=value") in front of it.
  void start(Tmux& tmux, const Invocation& run, int rows, int cols,
             const std::vector<std::string>& env = {});
};

}  // namespace talvenik::test
