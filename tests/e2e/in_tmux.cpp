/*
 * Runs the saver in a tmux pane and judges captured screens by counting drawn characters; start
 * waits on that count for the first picture.
 */
#include "in_tmux.hpp"

#include <sstream>

#include "support/need_tool.hpp"

namespace talvenik::test {

std::vector<std::string> lines_of(const std::string& screen) {
  std::vector<std::string> lines;
  std::istringstream in(screen);
  // A final newline adds no empty line: "a\n\nb\n" gives "a", "" and "b".
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

size_t width_of(const std::string& line) {
  size_t width = 0;
  // UTF-8 continuation bytes (10xxxxxx) don't count: c3 a9 is one character.
  for (unsigned char byte : line) width += (byte & 0xc0) != 0x80;
  return width;
}

size_t saver_cells(const std::string& screen) {
  size_t drawn = 0;
  for (const std::string& line : lines_of(screen)) {
    if (line.find(user_text) != std::string::npos) continue;
    for (size_t i = 0; i < line.size(); ++i) drawn += line[i] != ' ' && (line[i] & 0xc0) != 0x80;
  }
  return drawn;
}

bool shows_picture(const std::string& screen) {
  return saver_cells(screen) >= 50 && screen.find("status ") == std::string::npos;
}

void InTmux::SetUp() {
  // The skip returns from here, so the base's set-up doesn't run.
  if (tool_missing(find_tool("tmux"), "tmux")) GTEST_SKIP() << "needs the package tmux";
  FrontDoor::SetUp();
}

void InTmux::start(Tmux& tmux, const Invocation& run, int rows, int cols,
                   const std::vector<std::string>& env) {
  std::vector<std::string> args = {
      "new-session",   "-d", "-s", "main", "-x", std::to_string(cols), "-y", std::to_string(rows),
      find_tool("env")};
  args.insert(args.end(), env.begin(), env.end());
  // The last "sh" becomes the script's $0, so run.argv starts at $1.
  args.insert(args.end(), {"/bin/sh", "-c", around_the_saver("exec sleep 600"), "sh"});
  args.insert(args.end(), run.argv.begin(), run.argv.end());
  ChildResult started = tmux.run(args);
  // A failed assertion leaves only start: the calling test goes on unless it checks.
  ASSERT_EQ(started.exit_code, 0) << started.err;
  ASSERT_TRUE(tmux.wait_for(shows_picture, 10)) << run.name << ": no picture\n" << tmux.capture();
}

}  // namespace talvenik::test
