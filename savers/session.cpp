/*
 * Carries the parsed options to the terminal and back. open_session settles encoding, colour and
 * modes before play draws, enter_keys_after_start adds key reading once a seed prompt is answered,
 * and close_session closes the console before the modes are left. report_options answers without a
 * session.
 */
#include "savers/session.hpp"

#include <cerrno>
#include <cstring>

#include "console/output/clean_exit.hpp"
#include "console/output/output_filters.hpp"
#include "console/output/sys.hpp"
#include "console/output/terminal_edge.hpp"
#include "console/output/terminal_modes.hpp"
#include "talvenik/terminal.hpp"

namespace talvenik {

namespace {

constexpr int standard_error = 2;

}  // namespace

int report_options(const ParsedOptions& parsed, std::string_view name, const std::string& usage,
                   Takers takers) {
  std::string out;
  std::string err;
  int status = 0;
  switch (parsed.action) {
    case OptionsAction::help:
      out = usage;
      break;
    case OptionsAction::version:
      out = version_text(name);
      break;
    case OptionsAction::list:
      out = front_list_text();
      break;
    case OptionsAction::list_themes:
      out = theme_list_text();
      break;
    case OptionsAction::usage_error:
      err = std::string(program_name()) + ": " + parsed.error + "\n";
      if (takers == front_door)
        err += "Try '" + std::string(program_name()) + " --help'.\n";
      else
        err += usage;
      status = 2;
      break;
    case OptionsAction::run:
      break;
  }
  // At most one of the two texts is filled; the run action fills neither and gives 0.
  write_all(standard_error, err);
  terminal_write(out);
  return status;
}

Console& open_session(const Options& options, bool prompt_reads_keys, Takers takers) {
  // An explicit option wins; the locale and the environment decide only where it is absent.
  terminal_init(options.encoding.value_or(locale_is_utf8() ? Encoding::utf8 : Encoding::ascii));
  terminal_strip_colors(!options.color.value_or(environment_wants_color()));
  const bool keys = options.any_key || options.keys;
  if (takers == front_door && keys) terminal_keys_from_controlling_terminal();
  console_init();
  if (options.clean_exit) install_clean_exit();
  if (options.clean_exit && options.alt_screen) set_clean_exit_row(0);
  // Before the first byte, so that the start-up screen is on it too.
  const TerminalModes modes{.alternate_screen = options.alt_screen,
                            .keys = keys && !prompt_reads_keys,
                            .no_wrap = takers == front_door};
  // With any_key and a prompt still to be answered, keys is false here, so without the other two
  // modes nothing is entered yet.
  if (modes.alternate_screen || modes.keys || modes.no_wrap) enter_terminal_modes(modes);
  return console();
}

void enter_keys_after_start(const Options& options) {
  enter_terminal_modes({.alternate_screen = options.alt_screen, .keys = true});
}

void close_session(Console& out, const Options& options) {
  out.close();
  // A failure here ends the program through fatal, so run_saver does not reach its return of 0.
  if ((options.alt_screen || options.any_key || options.keys) && !leave_terminal_modes())
    fatal(std::string("cannot write to standard output: ") + std::strerror(errno));
}

// Asking for keys is not enough: when terminal_keys() is negative this is false, and the run loop
// waits with -1 in place of a descriptor.
bool reads_keys(const Options& options) {
  return (options.any_key || options.keys) && terminal_keys() >= 0;
}

}  // namespace talvenik
