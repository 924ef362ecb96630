/*
 * Keeps unread bytes packed at the front of a borrowed buffer.
 */
#include "lock/key_queue.hpp"

#include <algorithm>
#include <cstring>

namespace talvenik {

void KeyQueue::added(std::size_t count) {
  size_ += std::min(count, room_.size() - size_);
}

void KeyQueue::take(std::size_t count) {
  count = std::min(count, size_);
  std::memmove(room_.data(), room_.data() + count, size_ - count);
  // With 5 waiting and 2 taken, offsets 3 and 4 still hold old keys after the move.
  explicit_bzero(room_.data() + size_ - count, count);
  size_ -= count;
}

}  // namespace talvenik
