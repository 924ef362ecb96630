/*
 * Turns recorded output into lines of JSON: a header, then one line for each piece of the bytes.
 * asciicast takes the result of next_cursor_move as the end of one piece and the start of the
 * next, so no byte is lost or repeated. append_json_string quotes the title and the pieces.
 */
#include "cast.hpp"

#include <cstdio>

#include "console/output/escape_sequences.hpp"

namespace talvenik::pictures {

namespace {

void append_json_string(std::string& out, std::string_view text) {
  out += '"';
  // Unsigned, so that bytes of 0x80 and up do not compare as below 0x20.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 0x20 || c == 0x7f) {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  out += '"';
}

// Where the next cursor move ESC [ row ; col H starts, after `from`.
std::size_t next_cursor_move(std::string_view bytes, std::size_t from) {
  // The search starts past `from`, so a move at `from` itself is not found again and asciicast
  // keeps advancing.
  for (std::size_t at = bytes.find(escape::csi, from + 1); at != std::string_view::npos;
       at = bytes.find(escape::csi, at + 1)) {
    std::size_t end = at + 2;
    while (end < bytes.size() && ((bytes[end] >= '0' && bytes[end] <= '9') || bytes[end] == ';'))
      ++end;
    if (end < bytes.size() && bytes[end] == escape::cursor_position_end) return at;
  }
  return bytes.size();
}

}  // namespace

std::string asciicast(std::string_view bytes, std::string_view title, int rate) {
  std::string out = R"({"version": 2, "width": 80, "height": 25, "title": )";
  append_json_string(out, title);
  out += "}\n";
  long long event = 0;
  for (std::size_t start = 0; start < bytes.size(); ++event) {
    const std::size_t end = next_cursor_move(bytes, start);
    // Counted from the event number, so rounding does not add up: at rate 3, event 2 gets
    // 0.666666.
    const long long micros = event * 1000000 / rate;
    char time[32];
    std::snprintf(time, sizeof time, "[%lld.%06lld, \"o\", ", micros / 1000000, micros % 1000000);
    out += time;
    append_json_string(out, bytes.substr(start, end - start));
    out += "]\n";
    start = end;
  }
  return out;
}

}  // namespace talvenik::pictures
