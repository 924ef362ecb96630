/*
 * Checks the history of answers in memory and on disk. The AnswerHistory tests put answers in by
 * kind, read them back with of(), and pass them through the text form that to_file() writes and
 * add_from_file() reads. The HistoryFile tests save one answer at a time to a file in a temporary
 * folder, then look at its text, its mode and the names beside it.
 */
#include "console/services/answer_history.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "console/services/history_file.hpp"
#include "support/temp_files.hpp"

namespace talvenik {
namespace {

using Answers = std::vector<std::string>;

TEST(AnswerHistory, KeepsEachKindApartAndBounded) {
  AnswerHistory history(3);
  // The repeated "two" takes one place and the two blank answers take none, so four answers
  // compete for three places and the oldest, "one", goes.
  for (const char* answer : {"one", "two", "two", " ", "", "three", "four"})
    history.add(AnswerKind::answer, answer);
  history.add(AnswerKind::file_name, "data.txt");
  history.add(AnswerKind::command, "ls");
  // An answer with a line break is refused, since the file form gives each answer one line.
  history.add(AnswerKind::command, "a\nb");
  EXPECT_EQ(history.of(AnswerKind::answer), (Answers{"two", "three", "four"}));
  EXPECT_EQ(history.of(AnswerKind::file_name), (Answers{"data.txt"}));
  EXPECT_EQ(history.of(AnswerKind::command), (Answers{"ls"}));
}

TEST(AnswerHistory, ComesBackFromItsFile) {
  AnswerHistory history(10);
  history.add(AnswerKind::answer, "yes");
  history.add(AnswerKind::file_name, "caf\xc3\xa9.txt");
  history.add(AnswerKind::command, "ls -l");
  EXPECT_EQ(history.to_file(), "a yes\nf caf\xc3\xa9.txt\nc ls -l\n");
  AnswerHistory read(10);
  // An unknown letter, a line without a kind and a kind without an answer are passed over without
  // spoiling the lines around them. The carriage return before a line feed is no part of the name.
  read.add_from_file(history.to_file() + "x other\nnot one\nf\nf dos.txt\r\n");
  EXPECT_EQ(read.of(AnswerKind::answer), (Answers{"yes"}));
  EXPECT_EQ(read.of(AnswerKind::file_name), (Answers{"caf\xc3\xa9.txt", "dos.txt"}));
  EXPECT_EQ(read.of(AnswerKind::command), (Answers{"ls -l"}));
}

// Each save reads the file again, so the answers of two runs both stay;
// the file is the user's alone and nothing is left beside it.
TEST(HistoryFile, AddsToWhatAnotherRunKept) {
  test::TempFolder folder;
  const std::string path = folder.file("ask.history");
  AnswerHistory empty(5);
  EXPECT_TRUE(read_history_file(path, empty)) << "no file yet holds no answers";
  ASSERT_TRUE(add_to_history_file(path, AnswerKind::answer, "first run", 2));
  ASSERT_TRUE(add_to_history_file(path, AnswerKind::file_name, "in.dat", 2));
  ASSERT_TRUE(add_to_history_file(path, AnswerKind::answer, "second run", 2));
  // The bound of 2 counts within a kind: this answer pushes out "first run", while "in.dat" stays
  // although it is older than "second run".
  ASSERT_TRUE(add_to_history_file(path, AnswerKind::answer, "third run", 2));
  EXPECT_EQ(test::read_file(path), "a second run\na third run\nf in.dat\n");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_EQ(test::names_in(folder.path()), (std::set<std::string>{"ask.history"}));
  AnswerHistory read(5);
  ASSERT_TRUE(read_history_file(path, read));
  EXPECT_EQ(read.of(AnswerKind::answer), (Answers{"second run", "third run"}));
}

TEST(HistoryFile, ASaveThatCannotBeMadeLeavesTheFileAsItWas) {
  test::TempFolder folder;
  // The missing folder is not made for the save, as the names checked at the end show.
  EXPECT_FALSE(add_to_history_file(folder.file("no-folder/x.history"), AnswerKind::answer, "a", 5));
  // A folder where the file should be cannot be read, and is not replaced.
  std::filesystem::create_directory(folder.file("taken.history"));
  AnswerHistory history(5);
  EXPECT_FALSE(read_history_file(folder.file("taken.history"), history));
  EXPECT_FALSE(add_to_history_file(folder.file("taken.history"), AnswerKind::answer, "a", 5));
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("taken.history")));
  EXPECT_EQ(test::names_in(folder.path()), (std::set<std::string>{"taken.history"}));
}

}  // namespace
}  // namespace talvenik
