// The preview and the format recognition of a data file, on any file.
//
// Invariants of the preview:
// - it writes printable ASCII and the CR and LF of its records only: every
//   other byte of the file shows as "_";
// - it shows the first min(count, lines of the file) lines, each cut or
//   padded to 78 columns, under the header and over the ruler; nothing for
//   an empty file or a count below 1;
// - afterwards the next read gets the first line.
// Invariants of the recognition (not for a file naming "EMBR5 FORMAT",
// which ends the program):
// - the code is C, T, M, I or a blank; C exactly when one of the first 8
//   lines starts with "|" or ends with "~" or "@"; T, M or I only when one
//   of the first 12 lines reaches column 64;
// - it writes nothing, and afterwards the next read gets the first line.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_support.hpp"
#include "talvenik/detect_format.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/preview.hpp"
#include "talvenik/units.hpp"

namespace {

using talvenik::fuzz::require;
using talvenik::fuzz::text_length;

constexpr int unit = 7;
constexpr std::size_t preview_width = 78;
constexpr std::size_t line_width = 80;
constexpr std::string_view ruler =
    "....:....1....:....2....:....3....:....4....:....5....:....6....:....7....:....";

// The file's lines as a reader gets them: "\n" ends a line, one "\r" in
// front of it (or of the end of the file) is not part of the line, and a
// last line needs no end.
std::vector<std::string> lines_of(std::string_view file) {
  std::vector<std::string> lines;
  while (!file.empty()) {
    const std::size_t end = std::min(file.find('\n'), file.size());
    std::string line(file.substr(0, end));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    file.remove_prefix(std::min(end + 1, file.size()));
  }
  return lines;
}

std::string fitted(std::string line, std::size_t width) {
  line.resize(width, ' ');
  return line;
}

std::string expected_preview(const std::vector<std::string>& lines, int count) {
  const std::size_t shown = count < 1 ? 0 : std::min(lines.size(), static_cast<std::size_t>(count));
  if (shown == 0) return "";
  char header[32];
  std::snprintf(header, sizeof header, "\r___First%3d lines___", count);
  std::string bytes = header;
  for (std::size_t i = 0; i < shown; ++i) {
    std::string line = fitted(lines[i], preview_width);
    for (char& c : line)
      if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) c = '_';
    bytes += "\r\n" + line;
  }
  return bytes + "\r\n" + std::string(ruler);
}

bool printable_but_line_ends(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 32 && b <= 126) || b == '\r' || b == '\n';
  });
}

void require_rewound(const std::vector<std::string>& lines, const char* what) {
  talvenik::FixedText<line_width> line;
  const int status = talvenik::unit_read_line(unit, line);
  if (lines.empty()) {
    require(status < 0, what);
  } else {
    require(status == 0 && line.view() == fitted(lines.front(), line_width), what);
  }
  require(talvenik::unit_rewind(unit) == 0, "the unit rewinds");
}

bool has_marker(const std::string& line80) {
  const std::size_t length = text_length(line80);
  return line80[0] == '|' ||
         (length > 0 && (line80[length - 1] == '~' || line80[length - 1] == '@'));
}

void check_detect(const std::vector<std::string>& lines) {
  char code = '?';
  {
    talvenik::fuzz::CapturedOutput output;
    talvenik::detect_format(unit, code);
    require(output.bytes().empty(), "the recognition writes nothing");
  }
  require(std::string_view("CTMI ").find(code) != std::string_view::npos,
          "the code is C, T, M, I or a blank");

  bool marker = false;
  for (std::size_t i = 0; i < std::min<std::size_t>(lines.size(), 8); ++i)
    marker = marker || has_marker(fitted(lines[i], line_width));
  require((code == 'C') == marker, "C exactly for a marker in the first 8 lines");

  bool reaches_64 = false;
  for (std::size_t i = 0; i < std::min<std::size_t>(lines.size(), 12); ++i) {
    reaches_64 = reaches_64 || text_length(fitted(lines[i], line_width)) >= 64;
  }
  require(code == 'C' || code == ' ' || reaches_64, "T, M and I only for a line to column 64");
  require_rewound(lines, "after the recognition the next read gets the first line");
}

}  // namespace

// The input: the count of lines to preview (its first byte, from -4 to
// 125), then the file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const int count = data[0] % 130 - 4;
  const std::string_view file(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::string path = talvenik::fuzz::run_folder() + "/data.txt";
  talvenik::fuzz::write_file(path, file);
  const std::vector<std::string> lines = lines_of(file);

  require(talvenik::unit_open(unit, path, talvenik::OpenKind::existing,
                              talvenik::Access::sequential, talvenik::default_record_length) == 0,
          "the data file opens");
  {
    talvenik::fuzz::CapturedOutput output;
    const int shown = talvenik::preview_file(unit, count);
    require(printable_but_line_ends(output.bytes()),
            "the preview writes printable ASCII and line ends only");
    require(output.bytes() == expected_preview(lines, count),
            "the preview shows the first lines, cut to 78 columns, between header and ruler");
    require(shown == (count < 1 ? 0 : std::min(static_cast<int>(lines.size()), count)),
            "the preview counts the lines it showed");
  }
  require_rewound(lines, "after the preview the next read gets the first line");

  if (file.find("EMBR5 FORMAT") == std::string_view::npos) check_detect(lines);
  talvenik::unit_close(unit, true);
  return 0;
}
