// The prompt forms of read_answer, with any prompt text, any typed line and
// any colours.
//
// Invariants:
// - the prompt shows its text after the marker ("$|", "|", "$", "!"), up to
//   its last character that is not blank, NUL or Ctrl-Z: an empty line
//   first for "|" and "$|", then the text and " =>" with the typing colour
//   or a blank; for "!" the arrow and the concealing sequence, or a blank
//   without colours;
// - after the typing only the colour records follow (the reset after a
//   concealed answer where the text colour holds none, then the text
//   colour), each when its colour is on: with the colours off nothing is
//   written that the prompt text lacks;
// - the answer is the typed line cut or padded to its length, in capitals
//   unless the marker keeps the case ("$" and "!"); read_answer_or_tilde
//   gives back a "~" answer as typed, and says so.
// Not tried: a prompt starting with "/" and the answers "/", "~" (to
// read_answer), "?" and "`", which end the program, open the colour menu or
// help, or run a command.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/output/cp437.hpp"
#include "fuzz/fuzz_support.hpp"
#include "talvenik/color_scheme.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/read_answer.hpp"
#include "talvenik/screen_state.hpp"
#include "talvenik/terminal.hpp"

namespace {

using talvenik::ColorString;
using talvenik::screen_state;
using talvenik::fuzz::require;

constexpr std::size_t max_answer = 80;
constexpr std::size_t max_typed = 1000;

// The colours in force, by `choice`: none yet (program start), the
// defaults, or a scheme of the colour menu after the defaults (the last of
// them the no-colour setting).
std::size_t color_choices() {
  return 2 + talvenik::color_schemes().size();
}

void set_colors(std::size_t choice) {
  screen_state = {};
  if (choice == 0) return;
  talvenik::set_default_colors();
  if (choice == 1) return;
  const talvenik::ColorScheme& scheme = talvenik::color_schemes()[choice - 2];
  if (scheme.text_sgr.empty()) {
    screen_state.text_color[0] = screen_state.typing_color[0] = screen_state.exit_color[0] = '\0';
  } else {
    screen_state.text_color = talvenik::make_color('+', scheme.text_sgr);
    screen_state.typing_color = talvenik::make_color(' ', scheme.typing_sgr);
  }
}

std::string color(const ColorString& c) {
  return talvenik::color_enabled(c) ? std::string(c.begin(), c.end()) : "";
}

struct Expected {
  std::string prompt_bytes;
  bool keeps_case;
  bool concealed;
};

Expected expected_prompt(std::string_view prompt) {
  const std::size_t length = talvenik::fuzz::text_length(prompt);
  const bool dollar = prompt.starts_with('$');
  const bool bar = prompt.starts_with("$|") || prompt.starts_with('|');
  const bool concealed = prompt.starts_with('!');
  const std::size_t marker = prompt.starts_with("$|") ? 2 : (dollar || bar || concealed) ? 1 : 0;
  const std::string text(
      prompt.substr(std::min(marker, length), length - std::min(marker, length)));

  const std::string typing = color(screen_state.typing_color);
  const bool exit_on = talvenik::color_enabled(screen_state.exit_color);
  std::string bytes;
  if (concealed)
    bytes = text + (exit_on ? " =>\x1b[8m " : " ");
  else
    bytes = (bar ? "\r\n" : "") + text + " =>" + (typing.empty() ? " " : typing);
  return {bytes, dollar || concealed, concealed};
}

// The colour records after the typing. Over pipes the first of them comes
// right after the prompt's stay marker, so its "+" is text; on a terminal
// the read ended that, and the "+" returns to column 1.
std::string expected_after_typing(bool concealed, bool shared_state) {
  const std::string text_color = color(screen_state.text_color);
  const bool text_color_resets = !text_color.empty() && text_color.substr(2, 3) == "[0;";
  std::string records[2];
  if (concealed && talvenik::color_enabled(screen_state.exit_color) && !text_color_resets)
    records[0] = "+\x1b[0m";
  records[1] = text_color;
  std::string bytes;
  bool first = true;
  for (const std::string& record : records) {
    if (record.empty()) continue;
    bytes += first && !shared_state ? record : "\r" + record.substr(1);
    first = false;
  }
  return bytes;
}

std::string expected_answer(std::string typed, std::size_t size, bool keeps_case) {
  if (!typed.empty() && typed.back() == '\r') typed.pop_back();
  if (talvenik::terminal_encoding() == talvenik::Encoding::utf8) {
    talvenik::Lacking lacking;
    typed = talvenik::typed_to_cp437(typed, lacking);
  }
  typed.resize(size, ' ');
  if (!keeps_case)
    for (char& c : typed)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return typed;
}

// A "?" that stands for a typed character code page 437 lacks is no help answer.
bool starts_with_stand_in(std::string_view typed) {
  if (talvenik::terminal_encoding() != talvenik::Encoding::utf8) return false;
  talvenik::Lacking lacking;
  talvenik::typed_to_cp437(typed, lacking);
  return lacking.code != 0 && lacking.at == 0;
}

bool answered_specially(const std::string& answer, bool tilde_comes_back, bool stand_in) {
  if (answer.empty() || stand_in) return false;
  if (answer[0] == '/') return answer.size() == 1 || answer[1] == ' ';
  if (answer[0] == '~') return !tilde_comes_back;
  return std::string_view("?`").find(answer[0]) != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  talvenik::fuzz::keyboard_from_pipe();
  return 0;
}

// The input: a byte of settings (bit 0 the keyboard's encoding, bit 1 a
// terminal's shared console state, bit 2 read_answer_or_tilde, the rest the
// colours), the answer's length, the prompt up to a line end, then the
// typed line up to the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t settings = data[0];
  const std::size_t answer_size = data[1] % (max_answer + 1);
  std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string_view prompt = rest.substr(0, rest.find('\n'));
  rest.remove_prefix(std::min(prompt.size() + 1, rest.size()));
  const std::string_view typed = rest.substr(0, std::min(rest.find('\n'), max_typed));
  if (prompt.starts_with('/')) return 0;

  talvenik::terminal_init((settings & 1) ? talvenik::Encoding::cp437 : talvenik::Encoding::utf8);
  const bool shared_state = (settings & 2) != 0;
  const bool tilde_comes_back = (settings & 4) != 0;
  set_colors((settings >> 3) % color_choices());
  const Expected expected = expected_prompt(prompt);
  const std::string as_typed = expected_answer(std::string(typed), answer_size, true);
  if (answered_specially(as_typed, tilde_comes_back, starts_with_stand_in(typed))) return 0;
  const bool tilde = tilde_comes_back && as_typed.starts_with('~');
  const std::string answer =
      tilde ? as_typed : expected_answer(std::string(typed), answer_size, expected.keeps_case);

  std::string got(answer_size, '#');
  std::string screen;
  {
    talvenik::fuzz::CapturedOutput output(shared_state);
    talvenik::fuzz::type_line(typed);
    if (tilde_comes_back)
      require(talvenik::read_answer_or_tilde(prompt, got) == tilde,
              "read_answer_or_tilde says when a \"~\" came back");
    else
      talvenik::read_answer(prompt, got);
    screen = output.bytes();
  }
  require(screen.starts_with(expected.prompt_bytes), "the prompt shows its form and its text");
  require(screen.substr(std::min(screen.size(), expected.prompt_bytes.size())) ==
              expected_after_typing(expected.concealed, shared_state),
          "only the colour records follow the typing");
  require(got == answer, "the answer is the typed line, fitted, in capitals unless kept");
  return 0;
}
