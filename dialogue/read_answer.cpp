#include "talvenik/read_answer.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "console/output/escape_sequences.hpp"
#include "console/output/keyboard.hpp"
#include "console/output/terminal_edge.hpp"
#include "console/services/typed_line.hpp"
#include "dialogue/exit_response.hpp"
#include "talvenik/color_menu.hpp"
#include "talvenik/fixed_text.hpp"
#include "talvenik/help.hpp"
#include "talvenik/output.hpp"
#include "talvenik/pause.hpp"
#include "talvenik/screen_state.hpp"
#include "talvenik/stop.hpp"
#include "talvenik/text.hpp"

namespace talvenik {

namespace {

enum class Form { question, final_message, concealed };

struct Marker {
  std::string_view leading;  // the characters that select it; not shown
  Form form;
  bool empty_line_first;
  bool keeps_case;
};

// The first whose characters the prompt starts with; the last always matches.
constexpr std::array<Marker, 6> markers{{
    {"$|", Form::question, true, true},
    {"|", Form::question, true, false},
    {"$", Form::question, false, true},
    {"/", Form::final_message, false, false},
    {"!", Form::concealed, false, true},
    {"", Form::question, false, false},
}};

const Marker& marker_of(std::string_view prompt) {
  for (const Marker& marker : markers)
    if (prompt.starts_with(marker.leading)) return marker;
  return markers.back();
}

// The blank after the arrow, typed in the concealed colour.
constexpr auto concealed_blank = escape::join({escape::conceal, " "});
constexpr std::string_view conceal = concealed_blank.view();
// SGR 8 lasts until a reset, and the bright schemes' text colours hold none:
// without this everything after a concealed answer stays invisible.
constexpr std::string_view reveal = escape::reset_attributes;

// The reset is written only where the text colour that follows holds none.
bool needs_reveal(const ScreenState& colors) {
  return color_enabled(colors.exit_color) &&
         !(color_enabled(colors.text_color) && view_of(colors.text_color).substr(2, 3) == "[0;");
}

// Writes the prompt; gives the bytes that show it again, for an editor: the
// record after its carriage control, in the text colour it is drawn in.
std::string write_prompt(const Marker& marker, std::string_view text) {
  const ScreenState& colors = screen_state;
  std::string record;
  switch (marker.form) {
    case Form::question:
      // typing_color starts with the blank after the arrow.
      record = std::string(" ") + std::string(text) + " =>" +
               (color_enabled(colors.typing_color) ? std::string(view_of(colors.typing_color))
                                                   : std::string(" "));
      if (marker.empty_line_first)
        console_write({"", record}, Stay::open);
      else
        console_write({record}, Stay::open);
      break;
    case Form::final_message:
      closing_message(text, 0);
    case Form::concealed:
      // Without colours there is no arrow.
      record = std::string(" ") + std::string(text) +
               (color_enabled(colors.exit_color) ? std::string(" =>") + std::string(conceal)
                                                 : std::string(" "));
      console_write({record}, Stay::open);
      break;
  }
  const std::string_view text_color =
      color_enabled(colors.text_color) ? view_of(colors.text_color).substr(1) : "";
  return terminal_bytes(std::string(text_color) + record.substr(1));
}

void open_color_menu() {
  screen_colors(' ');
}

// Answers that do their job, after which the same question is asked again.
struct AskAgain {
  char first;
  void (*run)();
};
constexpr std::array<AskAgain, 3> ask_again{{
    {'~', open_color_menu},
    {'?', show_help},
    {'`', pause_for_command},
}};

const AskAgain* ask_again_for(char first) {
  for (const AskAgain& entry : ask_again)
    if (entry.first == first) return &entry;
  return nullptr;
}

enum class Tilde { opens_menu, comes_back };
enum class Kind { answer, file_name };

// The typed line into `answer`. A "?" that stands for a character code page
// 437 lacks is no help answer: `lacking` says where one stands.
Lacking read_line_into(std::span<char> answer, const Question& question) {
  KeyboardLine line;
  if (const int status = read_typed_line(line, question); status != 0)
    stop_with_error(status < 0 ? keyboard_end_message : keyboard_error_message);
  assign_text(answer, line.text);
  return line.lacking.at < answer.size() ? line.lacking : Lacking{};
}

// True when a "~" answer came back instead of opening the menu.
bool ask(std::string_view prompt, std::span<char> answer, Tilde tilde, Kind kind) {
  for (;;) {
    std::string given(prompt);
    const auto length = static_cast<std::size_t>(trimmed_length(given));
    const Marker& marker = marker_of(given);
    const std::size_t from = std::min(marker.leading.size(), length);
    const std::string_view text = std::string_view(given).substr(from, length - from);

    const std::string shown = write_prompt(marker, text);
    const Question question{
        .prompt = shown,
        .hidden = marker.form == Form::concealed,
        .width = answer.size(),
        .kind = kind == Kind::file_name ? AnswerKind::file_name : AnswerKind::answer};

    Lacking lacking;
    {  // the echo is back before anything more is written
      std::optional<ConcealedTyping> quiet;
      if (marker.form == Form::concealed) quiet.emplace();
      lacking = read_line_into(answer, question);
    }
    if (marker.form == Form::concealed && needs_reveal(screen_state))
      console_write({make_record(carriage::overprint, reveal)}, Stay::no);
    if (color_enabled(screen_state.text_color))
      console_write({view_of(screen_state.text_color)}, Stay::no);

    const bool typed_first = lacking.code == 0 || lacking.at != 0;
    const char first = answer.empty() || !typed_first ? ' ' : answer[0];
    if (first == '/' && (answer.size() == 1 || answer[1] == ' ')) exit_response();
    if (first == '~' && tilde == Tilde::comes_back) return true;
    if (const AskAgain* entry = ask_again_for(first)) {
      entry->run();
      continue;
    }
    if (kind == Kind::file_name && lacking.code != 0) {
      console_write({make_record(carriage::new_line, untypable_in_name(lacking))}, Stay::no);
      continue;
    }
    if (!marker.keeps_case) upper_case(answer);
    return false;
  }
}

}  // namespace

void read_answer(std::string_view prompt, std::span<char> answer) {
  ask(prompt, answer, Tilde::opens_menu, Kind::answer);
}

void read_file_name(std::string_view prompt, std::span<char> answer) {
  ask(prompt, answer, Tilde::opens_menu, Kind::file_name);
}

bool read_answer_or_tilde(std::string_view prompt, std::span<char> answer) {
  return ask(prompt, answer, Tilde::comes_back, Kind::answer);
}

void upper_case(std::span<char> text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - ('a' - 'A'));
}

}  // namespace talvenik
