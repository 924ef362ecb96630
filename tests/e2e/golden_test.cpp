// Golden recordings: the first 8 KB each program writes for a fixed seed,
// over pipes and over a terminal shared by input and output, compared byte
// for byte with the files in tests/e2e/golden/. The front door has one, over
// pipes, for the installed package's smoke test (debian/tests/programs),
// which replays the pipes recordings against the installed programs.
//
// The recordings are the behaviour to keep. Remake them only when the bytes
// are meant to change: run the test with TALVENIK_REMAKE_GOLDEN=1 in the
// environment, e.g.
//   TALVENIK_REMAKE_GOLDEN=1 ctest --preset test -R Golden
// and it writes the files into the source tree instead of comparing; review
// the difference before committing it.
//
// The terminal recordings are made with the terminal's echo and output
// processing off (as child_run sets them), so they hold exactly the
// program's bytes; the answer is typed only once the program waits at the
// prompt, so nothing depends on timing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "front_door.hpp"
#include "saver_run.hpp"
#include "support/need_tool.hpp"
#include "support/temp_files.hpp"

namespace talvenik::test {
namespace {

constexpr size_t recorded_bytes = 8192;

struct Recording {
  std::string file;  // under tests/e2e/golden/
  std::string program;
  std::vector<std::string> args;
  const char* typed;       // the answer at the prompt, or nullptr
  const char* faked_time;  // faketime's time of day, or nullptr
  Via via;
};

void PrintTo(const Recording& r, std::ostream* os) {
  *os << r.file;
}

std::string test_name(const testing::TestParamInfo<Recording>& info) {
  std::string name = info.param.file;
  name.resize(name.size() - std::string(".bin").size());
  for (char& c : name)
    if (c == '.') c = '_';
  return name;
}

// "…\x1b[2J…" for a short run of bytes.
std::string escaped(const std::string& bytes) {
  std::string text;
  for (unsigned char c : bytes) {
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      text += static_cast<char>(c);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      text += hex;
    }
  }
  return text;
}

// Empty when equal, else where they part and the bytes around it.
std::string first_difference(const std::string& want, const std::string& got) {
  if (want == got) return "";
  size_t at = 0;
  while (at < want.size() && at < got.size() && want[at] == got[at]) ++at;
  size_t from = at < 16 ? 0 : at - 16;
  std::ostringstream report;
  report << "first difference at offset " << at << " (recorded " << want.size() << " bytes, got "
         << got.size() << ")\n  recorded: " << escaped(want.substr(from, 48))
         << "\n  got:      " << escaped(got.substr(from, 48)) << "\n  (both from offset " << from
         << ")";
  return report.str();
}

class Golden : public testing::TestWithParam<Recording> {};

TEST_P(Golden, First8KMatchTheRecording) {
  const Recording& rec = GetParam();
  ChildOptions options;
  options.via = rec.via;
  if (rec.typed) options.input = rec.typed;

  ChildResult run;
  if (rec.faked_time) {
    std::string faketime = find_tool("faketime");
    if (tool_missing(faketime, "faketime")) GTEST_SKIP() << "needs the package faketime";
    TempFolder scratch;  // the clock's TMPDIR
    run = run_saver_at(faketime, rec.faked_time, rec.program, rec.args, scratch.path(), options);
  } else if (rec.program == "talvenik") {
    std::vector<std::string> argv = {front_door()};
    argv.insert(argv.end(), rec.args.begin(), rec.args.end());
    run = run_program(argv, options);
  } else {
    run = run_saver(rec.program, rec.args, options);
  }
  ASSERT_EQ(run.exit_code, 0) << rec.program << ": " << run.err;
  ASSERT_GE(run.out.size(), recorded_bytes) << "the run is too short to record";
  std::string got = run.out.substr(0, recorded_bytes);

  const std::filesystem::path path = std::filesystem::path(TALVENIK_GOLDEN_DIR) / rec.file;
  const char* remake = std::getenv("TALVENIK_REMAKE_GOLDEN");
  if (remake && std::string(remake) == "1") {
    // A run that remakes what it compares with checks nothing.
    ASSERT_EQ(std::getenv("CI"), nullptr) << "TALVENIK_REMAKE_GOLDEN=1 and CI are both set";
    std::filesystem::path part = path;
    part += ".part";
    write_file(part, got);
    std::filesystem::rename(part, path);  // never a half-written recording
    GTEST_SKIP() << "remade " << path.string();
  }
  ASSERT_TRUE(file_exists(path))
      << "no recording for " << rec.program << ": tests/e2e/golden/" << rec.file
      << " is missing; make it with TALVENIK_REMAKE_GOLDEN=1 ctest --preset test -R Golden "
         "and review it before committing";
  std::string difference = first_difference(read_file(path), got);
  EXPECT_TRUE(difference.empty()) << rec.file << ": " << difference;
}

const std::vector<std::string> long_run = {"--steps", "2000"};
const std::vector<std::string> seeded_long_run = {"--seed", "12345", "--steps", "2000"};

// Each saver of the roster over pipes and over a terminal: the typed ones
// with the answer 12345, the clock ones with --seed 12345 and with the
// clock at 13:45:07; and the front door running saver1 over pipes.
std::vector<Recording> recordings() {
  std::vector<Recording> all;
  for (Via via : {Via::pipes, Via::pty}) {
    std::string over = via == Via::pipes ? ".pipes.bin" : ".terminal.bin";
    for (const std::string& name : typed_savers())
      all.push_back({name + over, name, long_run, "12345\n", nullptr, via});
    for (const std::string& name : clock_savers()) {
      all.push_back({name + ".seed" + over, name, seeded_long_run, nullptr, nullptr, via});
      all.push_back({name + ".clock" + over, name, long_run, nullptr, "13:45:07", via});
    }
  }
  // Its options given, so that the bytes do not follow the environment.
  all.push_back(
      {"talvenik.pipes.bin",
       "talvenik",
       {"saver1", "--color=always", "--charset=utf8", "--seed", "12345", "--steps", "2000"},
       nullptr,
       nullptr,
       Via::pipes});
  return all;
}

INSTANTIATE_TEST_SUITE_P(Recordings, Golden, testing::ValuesIn(recordings()), test_name);

// A recording of no saver would be kept for nothing.
TEST(GoldenFolder, HoldsOnlyTheRecordingsOfTheRoster) {
  std::vector<std::string> wanted;
  for (const Recording& r : recordings()) wanted.push_back(r.file);
  for (const auto& entry : std::filesystem::directory_iterator(TALVENIK_GOLDEN_DIR)) {
    std::string file = entry.path().filename().string();
    if (file.starts_with(".")) continue;  // .gitattributes
    EXPECT_NE(std::find(wanted.begin(), wanted.end(), file), wanted.end())
        << file << " is the recording of no saver of the roster";
  }
}

}  // namespace
}  // namespace talvenik::test
