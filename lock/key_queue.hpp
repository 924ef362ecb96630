// The keys read from the terminal and not yet taken by the line, in memory
// the caller owns (the lock's locked page): read in at the back, taken from
// the front, and every byte they leave wiped, so that no key stays behind
// once it has gone to the line or been dropped.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace talvenik {

class KeyQueue {
 public:
  explicit KeyQueue(std::span<char> room) : room_(room) {}

  std::string_view waiting() const { return {room_.data(), size_}; }
  // Where more keys are read; `added` says how many came.
  std::span<char> free_room() const { return room_.subspan(size_); }
  void added(std::size_t count);
  // The first `count` bytes go; those after them move to the front.
  void take(std::size_t count);
  // Every waiting byte goes.
  void drop() { take(size_); }

 private:
  std::span<char> room_;
  std::size_t size_ = 0;
};

}  // namespace talvenik
