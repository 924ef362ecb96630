#include "lock/prompt_box.hpp"

#include <algorithm>

#include "console/output/control_bytes.hpp"
#include "console/output/cp437.hpp"
#include "console/output/escape_sequences.hpp"
#include "talvenik/number_format.hpp"

namespace talvenik {

namespace {

constexpr int least_inner_width = 34;
constexpr int margin = 2;              // blanks between the frame and the texts
constexpr char typed_mark = '\xFE';    // a small square, code page 437
constexpr std::size_t mark_width = 2;  // a blank and the mark
constexpr std::size_t prompt_line = 3;

bool continuation_byte(unsigned char byte) {
  return (byte & 0xc0) == 0x80;
}

std::size_t characters_of(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return !continuation_byte(static_cast<unsigned char>(c));
  }));
}

// The text with its controls shown as "?", cut to `width` characters.
std::string shown_text(std::string_view text, std::size_t width) {
  std::string out;
  std::size_t characters = 0;
  for (char c : printable_host_text(text, '?')) {
    if (!continuation_byte(static_cast<unsigned char>(c)) && characters++ == width) break;
    out += c;
  }
  return out;
}

// A frame glyph of code page 437 in the terminal's encoding.
std::string glyph(char cp437, Encoding encoding) {
  const std::string_view one(&cp437, 1);
  char out[3];
  switch (encoding) {
    case Encoding::utf8:
      return std::string(to_utf8(out, one));
    case Encoding::ascii:
      return {out, put_ascii(out, one)};
    case Encoding::cp437:
      break;
  }
  return std::string(one);
}

std::string repeated(const std::string& piece, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += piece;
  return out;
}

}  // namespace

std::string prompt_box_bytes(const PromptBox& box, int rows, int cols, Encoding encoding) {
  std::vector<std::string_view> texts = {"", box.title, "", box.prompt, ""};
  for (const std::string& message : box.messages) texts.push_back(message);
  if (!box.messages.empty()) texts.push_back("");

  // Room for the mark whether it shows or not, so that the box keeps its
  // size as the line fills and empties.
  std::size_t longest = characters_of(box.prompt) + mark_width;
  for (std::string_view text : texts) longest = std::max(longest, characters_of(text));
  const int inner = std::max(
      1, std::min(cols - 2, std::max(least_inner_width, static_cast<int>(longest) + 2 * margin)));
  const int height = static_cast<int>(texts.size()) + 2;
  const int top = std::max(1, (rows - height) / 2 + 1);
  const int left = std::max(1, (cols - inner - 2) / 2 + 1);
  const std::size_t text_width = static_cast<std::size_t>(std::max(0, inner - 2 * margin));

  const std::string side = glyph('\xB3', encoding);
  const std::string rule = repeated(glyph('\xC4', encoding), inner);
  // CAN ends a sequence the picture may have left open.
  std::string out(escape::join({escape::cancel, escape::reset_attributes}).view());
  auto line_at = [&](int row, const std::string& bytes) {
    out += cursor_to(row, left).view();
    out += bytes;
  };
  line_at(top, glyph('\xDA', encoding) + rule + glyph('\xBF', encoding));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    std::string text;
    if (i == prompt_line && box.typed && text_width >= mark_width)
      text = shown_text(texts[i], text_width - mark_width) + " " + glyph(typed_mark, encoding);
    else
      text = shown_text(texts[i], text_width);
    const int blanks = inner - margin - static_cast<int>(characters_of(text));
    line_at(top + 1 + static_cast<int>(i),
            side + std::string(margin, ' ') + text + std::string(std::max(0, blanks), ' ') + side);
  }
  line_at(top + height - 1, glyph('\xC0', encoding) + rule + glyph('\xD9', encoding));
  return out;
}

}  // namespace talvenik
