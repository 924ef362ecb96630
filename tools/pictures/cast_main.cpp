// Reads what a program wrote from standard input and writes it as an
// asciicast of RATE steps a second.
//   screen_cast TITLE RATE < bytes > recording.cast
#include <charconv>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

#include "cast.hpp"

int main(int argc, char** argv) {
  int rate = 0;
  if (argc == 3) {
    const std::string_view text = argv[2];
    std::from_chars(text.data(), text.data() + text.size(), rate);
  }
  if (rate <= 0) {
    std::cerr << "usage: screen_cast TITLE RATE < bytes > recording.cast (RATE 1 or more)\n";
    return 2;
  }
  const std::string bytes{std::istreambuf_iterator<char>(std::cin), {}};
  std::cout << talvenik::pictures::asciicast(bytes, argv[1], rate);
  return std::cout.good() ? 0 : 1;
}
