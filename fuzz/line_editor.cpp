// The password prompt's line editor, on any bytes in any pieces.
//
// Invariants:
// - the editor never reads or writes outside the buffer it is given (a
//   heap block of exactly its size, which AddressSanitizer guards);
// - the line is never longer than the buffer;
// - the bytes fed in pieces (cut where the input's first byte says) give
//   the same Enters and Escs, the same lines at each and the same state at
//   the end as the same bytes fed whole, with or without the first key
//   dropped (the input's first byte says).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "lock/line_editor.hpp"

namespace {

using talvenik::LineEditor;
using talvenik::fuzz::require;

constexpr std::size_t capacity = 32;

struct Run {
  std::vector<std::string> ends;  // each Enter or Esc with the line at it
  std::string line;
  bool overflowed = false;
  bool escape_pending = false;
  bool operator==(const Run&) const = default;
};

// Feeds the pieces one after another, as reads would bring them, and
// empties the line at each Enter or Esc, as the lock does.
Run feed(const std::vector<std::string_view>& pieces, bool woken) {
  auto buffer = std::make_unique<char[]>(capacity);
  LineEditor editor({buffer.get(), capacity});
  if (woken) editor.drop_next_key();
  Run run;
  for (std::string_view piece : pieces) {
    while (!piece.empty()) {
      LineEditor::Fed fed = editor.feed(piece);
      require(fed.taken > 0 && fed.taken <= piece.size(), "taken within the piece");
      require(editor.line().size() <= capacity, "line within the buffer");
      piece.remove_prefix(fed.taken);
      if (fed.event == LineEditor::Event::none) continue;
      run.ends.push_back((fed.event == LineEditor::Event::enter ? "enter:" : "escape:") +
                         std::string(editor.line().begin(), editor.line().end()) +
                         (editor.overflowed() ? "+" : ""));
      editor.clear();
    }
  }
  run.line.assign(editor.line().begin(), editor.line().end());
  run.overflowed = editor.overflowed();
  run.escape_pending = editor.escape_pending();
  return run;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t step = 1 + (data[0] & 0x7f) % 7;
  const bool woken = (data[0] & 0x80) != 0;
  const std::string_view keys(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string_view> pieces;
  for (std::size_t at = 0; at < keys.size(); at += step) pieces.push_back(keys.substr(at, step));
  require(feed(pieces, woken) == feed({keys}, woken), "pieces as whole");
  return 0;
}
