// Reads what a program wrote (UTF-8, as the savers write by default) from
// standard input and writes the screen it leaves as SVG.
//   screen_svg TITLE < bytes > picture.svg
#include <iostream>
#include <iterator>
#include <string>

#include "screen_svg.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: screen_svg TITLE < bytes > picture.svg\n";
    return 2;
  }
  const std::string bytes{std::istreambuf_iterator<char>(std::cin), {}};
  talvenik::test::ScreenModel screen;
  screen.feed(bytes, true);
  std::cout << talvenik::pictures::screen_svg(screen, argv[1]);
  return std::cout.good() ? 0 : 1;
}
