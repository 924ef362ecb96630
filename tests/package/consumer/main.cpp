// Packs a file name as the file routine does and prints it through the console.
// Built twice: with the include lines of today, and with those of 1.0
// (TALVENIK_1_0_INCLUDES), which reach the same headers through forwarders.
#include <string>

#ifdef TALVENIK_1_0_INCLUDES
#include "console/units.hpp"
#include "dialogue/dialogue.hpp"
#include "talvenik/version.hpp"
#else
#include <talvenik/dialogue.hpp>
#include <talvenik/version.hpp>
#endif

static_assert(!talvenik::talvenik_version.empty());

int main(int argc, char** argv) {
#ifdef TALVENIK_1_0_INCLUDES
  // 1.0's name of the run-time error still builds and links.
  if (argc > 1) talvenik::runtime_error(argv[1]);
#else
  (void)argc;
  (void)argv;
#endif
  talvenik::terminal_init(talvenik::Encoding::utf8);
  talvenik::console_init();
  talvenik::FixedText<12> name(" da ta.txt");
  talvenik::pack_text(name, 'L');
  std::string record = " " + std::string(name.view().substr(0, talvenik::trimmed_length(name)));
  talvenik::console_write({record}, talvenik::Stay::no);
  talvenik::console_close();
  return 0;
}
