// The command line of the savers and of the front door, on any arguments.
//
// Invariants:
// - parsed twice (getopt_long keeps state and reorders argv), the same
//   arguments give the same result;
// - every value accepted is in its option's range, and a saver is named
//   only on the front door's command line;
// - every rejection has a message, and a message holds no control byte, C1
//   controls included: the arguments it shows cannot act on the terminal.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "savers/options.hpp"

namespace {

using talvenik::Options;
using talvenik::OptionsAction;
using talvenik::ParsedOptions;
using talvenik::fuzz::require;

// The input's first byte picks the kind of program (the takers of its
// options), the rest are the arguments, NUL-separated.
std::vector<std::string> arguments_of(std::string_view bytes) {
  std::vector<std::string> args{"saver1"};
  std::size_t from = 0;
  while (from < bytes.size()) {
    const std::size_t end = std::min(bytes.find('\0', from), bytes.size());
    args.emplace_back(bytes.substr(from, end - from));
    from = end + 1;
  }
  return args;
}

ParsedOptions parse(std::vector<std::string> args, talvenik::Takers takers) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  return talvenik::parse_options(static_cast<int>(args.size()), argv.data(), takers);
}

// C0 controls and DEL, and C1 controls: U+0080 to U+009F in UTF-8, or a
// byte 0x80 to 0x9F where no UTF-8 character can have it (first, or after
// an ASCII byte).
bool holds_control_bytes(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    const auto before = i == 0 ? 0 : static_cast<unsigned char>(text[i - 1]);
    if (c < 32 || c == 127) return true;
    if (c >= 0x80 && c <= 0x9f && (before == 0xc2 || before < 0x80)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr talvenik::Takers kinds[] = {talvenik::typed_savers, talvenik::clock_savers,
                                        talvenik::front_door};
  const talvenik::Takers takers = kinds[data[0] % 3];
  const std::vector<std::string> args =
      arguments_of(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

  const ParsedOptions first = parse(args, takers);
  const ParsedOptions second = parse(args, takers);
  require(first.action == second.action && first.error == second.error &&
              first.options == second.options,
          "parsed twice, the same result");

  const Options& o = first.options;
  require(!o.steps || *o.steps >= 0, "--steps is 0 or more");
  require(!o.rate || *o.rate >= 1, "--rate is 1 or more");
  require(!o.cycle_seconds ||
              (*o.cycle_seconds >= 1 && *o.cycle_seconds <= talvenik::longest_cycle_seconds),
          "--cycle is 1 to longest_cycle_seconds");
  require(o.frames_per_second >= 1 && o.frames_per_second <= talvenik::most_frames_per_second,
          "--fps is 1 to most_frames_per_second");
  require(takers == talvenik::front_door || (!o.saver && !o.cycle_seconds && !o.verbose),
          "only the front door takes a name, --cycle and --verbose");

  require((first.action == OptionsAction::usage_error) == !first.error.empty(),
          "a rejection, and only a rejection, has a message");
  require(!holds_control_bytes(first.error), "a message holds no control byte");
  return 0;
}
