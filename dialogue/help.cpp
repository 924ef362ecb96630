/*
 * Prints a fixed help page between two headings when a question is answered with "?"; the question
 * loop then asks the same question again.
 */
#include "talvenik/help.hpp"

#include <array>
#include <string_view>

#include "talvenik/heading.hpp"
#include "talvenik/output.hpp"

namespace talvenik {

namespace {

// Each record starts with its carriage control, a blank.
constexpr std::array<std::string_view, 7> first_part{
    " ",
    " GENERAL INFORMATION ABOUT THE TALVENIK PROGRAM LIBRARY",
    " ",
    " A prompt on the screen ending with  =>  requests a response from you.",
    " Your response may be in either upper or lower case letters.",
    " The symbol <CR> means the ENTER or RETURN key.",
    " Default responses are displayed within angle brackets < > and are obtained",
};

// Continues the sentence that ends first_part, so it must be written straight after it. Of three
// leading blanks, the first is the carriage control and two indent the line. Keep the size equal
// to the list: a spare element would be an empty record without its blank.
constexpr std::array<std::string_view, 7> second_part{
    "   by simply pressing the ENTER key without typing anything, for example:",
    "   <Y>/N =>  indicates that pressing the ENTER key is a reply of YES.",
    " Responding to any prompt with a slash (/) exits the program.",
    " Responding with a reverse apostrophe (`) allows you in the PC version to",
    "   give a DOS command within the program; for example, DIR for a Directory.",
    " Responding with a tilde (~) allows you to change screen colors.",
    " ",
};

}  // namespace

void show_help() {
  write_heading(" ", "BZ");
  console_write(first_part, Stay::no);
  console_write(second_part, Stay::no);
  write_heading(" ", "Z|");
}

}  // namespace talvenik
