// The colour strip of --color=never, on any bytes cut into any pieces.
//
// Invariants:
// - stripping the bytes in pieces gives what stripping them whole gives: a
//   sequence split between two writes is held back, never let through or
//   lost;
// - nothing is added: the bytes out are never more than the bytes in.
#include <cstdint>
#include <string>
#include <string_view>

#include "console/output/output_filters.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

using talvenik::ColorStrip;
using talvenik::fuzz::require;

void strip_onto(ColorStrip& strip, std::string_view in, std::string& out) {
  std::string room(in.size() + ColorStrip::max_held, '\0');
  out.append(room.data(), strip.filter(room.data(), in));
}

}  // namespace

// The first byte's bits say where the bytes after it are cut: piece i is
// (bit i of the cuts) ? 1 : 7 bytes long, the last piece the rest.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned cuts = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::string whole;
  ColorStrip whole_strip;
  strip_onto(whole_strip, bytes, whole);

  std::string pieces;
  ColorStrip piece_strip;
  std::string_view rest = bytes;
  for (unsigned i = 0; !rest.empty(); ++i) {
    const std::size_t length = i < 8 && (cuts >> i) % 2 ? 1 : 7;
    const std::string_view piece = rest.substr(0, i < 8 ? length : rest.size());
    strip_onto(piece_strip, piece, pieces);
    rest.remove_prefix(piece.size());
  }
  require(pieces == whole, "stripped in pieces, the same as stripped whole");
  require(whole.size() <= bytes.size(), "nothing is added");
  return 0;
}
