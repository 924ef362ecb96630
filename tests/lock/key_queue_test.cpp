/*
 * Checks a queue of typed bytes that lives in a buffer the test owns, so that the raw room can be
 * looked at too. Bytes are written into the free room first and then announced with their count;
 * only then do they wait to be taken or dropped.
 */
#include "lock/key_queue.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace talvenik {
namespace {

std::size_t read_into(KeyQueue& keys, std::string_view typed) {
  // Measured before the bytes are announced, since that shrinks the free room.
  const std::size_t size = std::min(typed.size(), keys.free_room().size());
  std::memcpy(keys.free_room().data(), typed.data(), size);
  keys.added(size);
  return size;
}

// Whatever leaves the queue, taken or dropped, leaves no byte behind in
// its room.
TEST(KeyQueue, TakenAndDroppedKeysLeaveNothingBehind) {
  std::array<char, 16> room{};
  KeyQueue keys(room);
  EXPECT_EQ(read_into(keys, "secret\rmore"), 11u);
  // "secret" and its Enter are 7 bytes; the 4 left move to the front and the other 12 are zero.
  keys.take(7);
  EXPECT_EQ(keys.waiting(), "more");
  EXPECT_EQ(std::string(room.data(), room.size()), std::string("more") + std::string(12, '\0'));
  EXPECT_EQ(read_into(keys, "-typed"), 6u);
  EXPECT_EQ(keys.waiting(), "more-typed");
  keys.drop();
  EXPECT_EQ(keys.waiting(), "");
  EXPECT_TRUE(std::all_of(room.begin(), room.end(), [](char c) { return c == '\0'; }));
}

TEST(KeyQueue, KeepsToItsRoom) {
  std::array<char, 8> room{};
  KeyQueue keys(room);
  EXPECT_EQ(read_into(keys, "0123456789"), 8u);
  EXPECT_TRUE(keys.free_room().empty());
  keys.added(5);  // more than there is room for
  EXPECT_EQ(keys.waiting(), "01234567");
  // More than the 8 that wait: the queue just empties.
  keys.take(100);
  EXPECT_EQ(keys.waiting(), "");
  EXPECT_EQ(keys.free_room().size(), 8u);
}

}  // namespace
}  // namespace talvenik
