// Reads what a program wrote from standard input and writes it as an
// asciicast of RATE steps a second.
//   screen_cast TITLE RATE < bytes > recording.cast
#include <cstdint>
#include <iostream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>

#include "cast.hpp"
#include "console/output/parse_int.hpp"

int main(int argc, char** argv) {
  std::optional<std::int64_t> rate;
  if (argc == 3)
    rate = talvenik::parse_int(argv[2], {.min = 1, .max = std::numeric_limits<int>::max()});
  if (!rate) {
    std::cerr << "usage: screen_cast TITLE RATE < bytes > recording.cast (RATE 1 or more)\n";
    return 2;
  }
  const std::string bytes{std::istreambuf_iterator<char>(std::cin), {}};
  std::cout << talvenik::pictures::asciicast(bytes, argv[1], static_cast<int>(*rate));
  return std::cout.good() ? 0 : 1;
}
