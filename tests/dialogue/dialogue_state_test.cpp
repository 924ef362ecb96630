#include "talvenik/dialogue_state.hpp"

#include <gtest/gtest.h>

#include "support/captured_console.hpp"
#include "support/in_process.hpp"
#include "support/temp_files.hpp"
#include "talvenik/arguments.hpp"
#include "talvenik/clock_seed.hpp"
#include "talvenik/file_control.hpp"
#include "talvenik/screen_state.hpp"
#include "talvenik/units.hpp"

namespace talvenik {
namespace {

// What one test leaves is gone for the next: the colours, the file
// settings, the units it opened and the arguments.
TEST(DialogueReset, PutsTheStateBackAsAtProgramStart) {
  test::TempFolder folder;
  test::write_file(folder.file("kept.dat"), "x\r\n");
  set_default_colors();
  unit_base = 3;
  overwrite_mode = 'P';
  unit_format_codes[0] = 'C';
  std::int32_t seed = 0;
  clock_seed(seed);
  ASSERT_EQ(unit_open(7, folder.file("kept.dat"), OpenKind::existing, Access::sequential, 80), 0);
  ASSERT_EQ(unit_open(8, {}, OpenKind::scratch, Access::sequential, 80), 0);
  ASSERT_EQ(unit_open(9, folder.file("new.dat"), OpenKind::replacement, Access::sequential, 80), 0);
  std::string program = "prog", argument = folder.file("argument.dat");
  char* argv[] = {program.data(), argument.data(), nullptr};
  services_init(2, argv, 1);

  dialogue_reset();

  EXPECT_FALSE(color_enabled(screen_state.text_color));
  EXPECT_EQ(screen_state.typing_color, ColorString{});
  EXPECT_EQ(unit_base, 0);
  EXPECT_EQ(overwrite_mode, '\0');
  EXPECT_EQ(unit_format_codes[0], '\0');
  EXPECT_FALSE(dialogue_state.clock_unit_connected);
  for (int unit : {7, 8, 9}) EXPECT_FALSE(unit_is_connected(unit)) << unit;
  EXPECT_EQ(test::names_in(folder.path()), (std::set<std::string>{"kept.dat"}));
  // The argument is forgotten: a blank name is asked for.
  test::CapturedConsole screen;
  test::ScriptedKeyboard keyboard({"typed.dat"});
  EXPECT_EQ(file_name_for_blank(7).name.substr(0, 9), "typed.dat");
}

}  // namespace
}  // namespace talvenik
