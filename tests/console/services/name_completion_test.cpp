#include "console/services/name_completion.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_files.hpp"

namespace talvenik {
namespace {

// A folder's files and folders, as the file system has them; a FIFO, which
// no open takes, is none.
TEST(NameCompletion, TheEntriesOfAFolder) {
  test::TempFolder folder;
  for (const char* name : {"a b.txt", "caf\xc3\xa9.txt", "\xe6\x97\xa5.txt", "plain"})
    test::write_file(folder.file(name), "x\r\n");
  std::filesystem::create_directory(folder.file("sub"));
  ASSERT_EQ(mkfifo(folder.file("pipe").c_str(), 0600), 0);
  std::vector<FolderEntry> entries = folder_entries(folder.path().string());
  std::vector<std::string> names;
  for (const FolderEntry& entry : entries) names.push_back(entry.name + (entry.folder ? "/" : ""));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"a b.txt", "caf\xc3\xa9.txt", "plain", "sub/",
                                             "\xe6\x97\xa5.txt"}));
  EXPECT_TRUE(folder_entries(folder.file("missing")).empty());
}

// Of those, the ones the answer could name: with code page 437 every byte is
// a character, so a name of any bytes but blanks stands.
TEST(NameCompletion, WhatCompletesInEachEncoding) {
  const std::vector<FolderEntry> entries = {
      {"a b.txt", false}, {"caf\xc3\xa9.txt", false}, {"\xe6\x97\xa5.txt", false}};
  EXPECT_EQ(complete_name("", entries, 40, 0, true).choices,
            (std::vector<std::string>{"caf\xc3\xa9.txt"}));
  EXPECT_EQ(complete_name("", entries, 40, 0, false).choices,
            (std::vector<std::string>{"caf\xc3\xa9.txt", "\xe6\x97\xa5.txt"}));
  // The field's room is counted in characters.
  EXPECT_EQ(complete_name("c", entries, 8, 1, true).added, "af\xc3\xa9.txt");
  EXPECT_TRUE(complete_name("c", entries, 7, 1, true).choices.empty());
}

TEST(NameCompletion, ChoicesInColumnsDownThePage) {
  const std::vector<std::string> choices = {"a", "bb", "ccc", "d", "e"};
  EXPECT_EQ(choices_in_columns(choices, 16, false), "a    ccc  e\r\nbb   d\r\n");
  EXPECT_EQ(choices_in_columns(choices, 3, false), "a\r\nbb\r\nccc\r\nd\r\ne\r\n");
}

}  // namespace
}  // namespace talvenik
