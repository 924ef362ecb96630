// Writes what is shipped beside the programs from the roster and the option
// table, at build time:
//   talvenik_lists completions DIR      bash/talvenik, zsh/_talvenik, fish/NAME.fish
//   talvenik_lists manual NAME IN OUT   the page IN of NAME with its "@OPTIONS@"
//                                       line replaced by the OPTIONS entries of
//                                       program NAME, its "@THEMES@" line by the
//                                       themes, and each "@fact@" by its value
//                                       (facts.hpp)
//   talvenik_lists pictures             the runs docs/pictures are drawn from
//                                       (tools/pictures): a line for each saver
//                                       that has a picture, and for each theme
// Exits 1, saying why, when a file cannot be read or written, or a page
// names what neither the table nor the facts have.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "savers/options.hpp"
#include "tools/lists/facts.hpp"

namespace talvenik {
namespace {

constexpr std::string_view front_name = TALVENIK_FRONT_DOOR_NAME;  // from the build

// A program of the suite and the options it takes.
struct Program {
  std::string name;
  unsigned takers;
};

std::vector<Program> programs() {
  std::vector<Program> all;
  for (const SaverProgram& p : saver_programs) all.push_back({std::string(p.name), takers_of(p)});
  all.push_back({std::string(front_name), front_door});
  return all;
}

std::vector<const OptionRow*> rows_for(unsigned takers) {
  std::vector<const OptionRow*> rows;
  for (const OptionRow& row : option_table)
    if (row.takers & takers) rows.push_back(&row);
  return rows;
}

// A completion's description: the help up to its first ';', on one line,
// without what it says in parentheses.
std::string description(const OptionRow& row) {
  std::string text;
  int depth = 0;
  for (char c : row.help.substr(0, row.help.find(';'))) {
    if (c == '(') ++depth;
    if (depth == 0) text += c == '\n' ? ' ' : c;
    if (c == ')') --depth;
  }
  std::string tidy;  // "a (b) c" leaves a double blank, "a (b)" a trailing one
  for (char c : text) {
    if (c == ',' && !tidy.empty() && tidy.back() == ' ') tidy.pop_back();
    if (c != ' ' || (!tidy.empty() && tidy.back() != ' ')) tidy += c;
  }
  while (!tidy.empty() && (tidy.back() == ' ' || tidy.back() == ',')) tidy.pop_back();
  return tidy;
}

// Inside single quotes of a shell: 'it'\''s'.
std::string quoted(std::string_view text, std::string_view quote_in_quotes) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'')
      out += quote_in_quotes;
    else
      out += c;
  }
  return out + "'";
}

std::vector<std::string> words_of(std::span<const OptionRow* const> rows) {
  std::vector<std::string> words;
  for (const OptionRow* row : rows) {
    words.push_back("--" + std::string(row->name));
    if (row->letter) words.push_back(std::string("-") + row->letter);
  }
  return words;
}

std::string joined(const std::vector<std::string>& words, std::string_view between) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : std::string(between)) + w;
  return out;
}

// The words an option's value may be, blank-separated; empty for a number.
std::string value_words(const OptionRow& row) {
  std::vector<std::string> words;
  for (const WordChoice& w : row.words) words.emplace_back(w.word);
  return joined(words, " ");
}

// The forms of an option: "--name", and "-l" where it has a letter.
std::vector<std::string> forms_of(const OptionRow& row) {
  std::vector<std::string> forms = {"--" + std::string(row.name)};
  if (row.letter) forms.push_back(std::string("-") + row.letter);
  return forms;
}

// The option whose value is a list of the savers' names.
bool takes_saver_names(const OptionRow& row) {
  return row.take == take_savers;
}

// The options whose value is the next word and has no words to offer.
std::string valued(std::span<const OptionRow* const> rows) {
  std::vector<std::string> names;
  for (const OptionRow* row : rows)
    if (!row->argument.empty() && !row->optional_value && row->words.empty() &&
        !takes_saver_names(*row))
      for (const std::string& form : forms_of(*row)) names.push_back(form);
  return joined(names, "|");
}

// --lock, and the options it refuses; both empty for programs without it.
struct LockRows {
  std::vector<std::string> lock, refused;
};

LockRows lock_rows(std::span<const OptionRow* const> rows) {
  LockRows found;
  for (const OptionRow* row : rows) {
    std::vector<std::string>& into = row->name == lock_option ? found.lock : found.refused;
    if (row->name == lock_option || !row->lock_refusal.empty())
      for (const std::string& form : forms_of(*row)) into.push_back(form);
  }
  return found;
}

std::vector<std::string> without(std::vector<std::string> words,
                                 const std::vector<std::string>& left_out) {
  std::erase_if(words, [&](const std::string& w) {
    return std::find(left_out.begin(), left_out.end(), w) != left_out.end();
  });
  return words;
}

// The groups of programs that take the same rows, and each group's name.
struct Group {
  std::string_view name;
  unsigned takers;
};
constexpr Group groups[] = {
    {"typed", typed_savers}, {"clock", clock_savers}, {"front", front_door}};

std::vector<std::string> names_in(const Group& group) {
  std::vector<std::string> names;
  for (const Program& p : programs())
    if (p.takers == group.takers) names.push_back(p.name);
  return names;
}

// A function for each group. After an option that takes one of a few words
// they are offered (also after its "=", which bash splits off, and only
// there for a value that may be left out); after one that takes a number
// or a text, nothing; after --savers, the savers' names after the last
// comma. The front door offers the savers' names too, while none is given,
// and leaves out what --lock refuses once it is given, and --lock once one
// of those is.
std::string bash_script() {
  std::string text =
      "# bash completion for " + saver_names(" ") + " and " + std::string(front_name) + "\n";
  for (const Group& group : groups) {
    const std::vector<std::string> names = names_in(group);
    if (names.empty()) continue;
    const std::vector<const OptionRow*> rows = rows_for(group.takers);
    const std::string function = "_talvenik_" + std::string(group.name);
    text += function + "() {\n" +
            "  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]} words eq=\n" +
            "  if [[ $cur == = ]]; then cur= eq=1; elif [[ $prev == = ]]; then "
            "prev=${COMP_WORDS[COMP_CWORD-2]} eq=1; fi\n" +
            "  case $prev in\n";
    for (const OptionRow* row : rows) {
      const std::string offer = "COMPREPLY=($(compgen -W '" + value_words(*row) + "' -- \"$cur\"))";
      if (row->words.empty())
        continue;
      else if (row->optional_value)
        text += "    --" + std::string(row->name) + ") if [[ $eq ]]; then " + offer +
                "; return; fi ;;\n";
      else
        text += "    --" + std::string(row->name) + ") " + offer + "; return ;;\n";
    }
    for (const OptionRow* row : rows)
      if (takes_saver_names(*row))
        text += "    --" + std::string(row->name) +
                ") COMPREPLY=($(compgen -P \"${cur%\"${cur##*,}\"}\" -W '" + saver_names(" ") +
                "' -- \"${cur##*,}\")); return ;;\n";
    text += "    " + valued(rows) + ") return ;;  # a number or a text: nothing to offer\n" +
            "  esac\n";
    const std::vector<std::string> all = words_of(rows);
    const LockRows lock = lock_rows(rows);
    if (!(group.takers & front_door)) {
      text += "  words='" + joined(all, " ") + "'\n";
    } else {
      text += "  local i named= locked= refused=\n  for ((i = 1; i < COMP_CWORD; i++)); do\n" +
              std::string("    case ${COMP_WORDS[i]} in\n") + "      " + saver_names("|") +
              ") named=1 ;;\n" + "      " + joined(lock.lock, "|") + ") locked=1 ;;\n" + "      " +
              joined(lock.refused, "|") + ") refused=1 ;;\n" + "    esac\n  done\n" +
              "  if [[ $locked ]]; then words='" +
              joined(without(without(all, lock.refused), lock.lock), " ") + "'\n" +
              "  elif [[ $refused ]]; then words='" + joined(without(all, lock.lock), " ") + "'\n" +
              "  else words='" + joined(all, " ") + "'; fi\n" + "  [[ $named ]] || words+=' " +
              saver_names(" ") + "'\n";
    }
    text += "  COMPREPLY=($(compgen -W \"$words\" -- \"$cur\"))\n}\ncomplete -F " + function + " " +
            joined(names, " ") + "\n";
  }
  return text;
}

// One _arguments entry for each name of the option: a value that may be
// left out only after "=", a letter's value in the same word or the next;
// with --lock given, what it refuses is not offered, nor --lock after one
// of those.
std::string zsh_entries(std::span<const OptionRow* const> rows) {
  const LockRows lock = lock_rows(rows);
  std::string entries;
  for (const OptionRow* row : rows) {
    std::string about = description(*row);
    for (char& c : about)
      if (c == '[' || c == ']') c = ' ';
    std::string excluded;
    if (row->name == lock_option)
      excluded = "(" + joined(lock.lock, " ") + " " + joined(lock.refused, " ") + ")";
    else if (!row->lock_refusal.empty())
      excluded = "(" + joined(lock.lock, " ") + ")";
    std::string value = " ";
    if (!row->words.empty()) value = "(" + value_words(*row) + ")";
    if (takes_saver_names(*row)) value = "_values -s , saver " + saver_names(" ");
    for (const std::string& form : forms_of(*row)) {
      const bool letter = form.size() == 2;
      std::string entry = excluded + form;
      if (row->argument.empty())
        entry += "[" + about + "]";
      else
        entry += std::string(letter                ? "+"
                             : row->optional_value ? "=-"
                                                   : "=") +
                 "[" + about + "]:" + std::string(row->argument) + ":" + value;
      entries += "      " + quoted(entry, "'\\''") + " \\\n";
    }
  }
  return entries;
}

// One branch for each group of programs.
std::string zsh_function() {
  std::string text =
      "#compdef " + saver_names(" ") + " " + std::string(front_name) + "\n" + "case $service in\n";
  for (const Group& group : groups) {
    const std::vector<std::string> names = names_in(group);
    if (names.empty()) continue;
    text +=
        "  " + joined(names, "|") + ")\n    _arguments \\\n" + zsh_entries(rows_for(group.takers));
    if (group.takers & front_door)
      text += "      '1:saver:(" + saver_names(" ") + ")'\n";
    else
      text.erase(text.size() - 3) += "\n";  // no line follows the last entry
    text += "    ;;\n";
  }
  return text + "esac\n";
}

// With --lock given, what it refuses is not offered, nor --lock after one
// of those.
std::string fish_file(const Program& program) {
  const std::vector<const OptionRow*> rows = rows_for(program.takers);
  const LockRows lock = lock_rows(rows);
  auto seen = [](const std::vector<std::string>& forms) {
    std::string test = "__fish_seen_argument";
    for (const std::string& form : forms)
      test += (form.size() == 2 ? " -s " : " -l ") + form.substr(form.find_first_not_of('-'));
    return test;
  };
  std::string text;
  for (const OptionRow* row : rows) {
    text += "complete -c " + program.name;
    if (row->letter) text += std::string(" -s ") + row->letter;
    text += " -l " + std::string(row->name);
    if (!row->argument.empty() && !row->optional_value) text += " -x";
    if (!row->words.empty()) text += " -a '" + value_words(*row) + "'";
    if (takes_saver_names(*row)) text += " -a '" + saver_names(" ") + "'";
    if (row->name == lock_option)
      text += " -n 'not " + seen(lock.lock) + "; and not " + seen(lock.refused) + "'";
    else if (!row->lock_refusal.empty())
      text += " -n 'not " + seen(lock.lock) + "'";
    text += " -d " + quoted(description(*row), "\\'") + "\n";
  }
  if (program.takers & front_door)
    text += "complete -c " + program.name + " -f -n 'not __fish_seen_subcommand_from " +
            saver_names(" ") + "' -a '" + saver_names(" ") + "'\n";
  return text;
}

// The OPTIONS entries of a manual page, in scdoc.
std::string manual_entries(unsigned takers) {
  std::string text;
  for (const OptionRow* row : rows_for(takers)) {
    if (!text.empty()) text += "\n";
    if (row->letter) text += std::string("*-") + row->letter + "*, ";
    text += "*--" + std::string(row->name) + "*";
    if (row->optional_value)
      text += "[=_" + std::string(row->argument) + "_]";
    else if (!row->argument.empty())
      text += " _" + std::string(row->argument) + "_";
    text += "\n\t";
    for (char c : row->manual) text += c == '\n' ? std::string("\n\t") : std::string(1, c);
    text += "\n";
  }
  return text;
}

// The themes' entries of the front door's manual page, in scdoc.
std::string theme_entries() {
  std::string text;
  for (const Theme& theme : themes)
    text += (text.empty() ? "" : "\n") + std::string("*") + std::string(theme.name) + "*\n\t" +
            std::string(theme.summary) + "\n";
  return text;
}

bool write(const std::filesystem::path& path, const std::string& text) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  std::filesystem::path part = path;
  part += ".part";
  std::ofstream out(part, std::ios::binary);
  out << text;
  out.close();
  if (!out) {
    std::cerr << "talvenik_lists: cannot write " << path.string() << "\n";
    return false;
  }
  std::filesystem::rename(part, path, error);  // never a half-written file
  if (error) std::cerr << "talvenik_lists: cannot write " << path.string() << "\n";
  return !error;
}

int completions(const std::filesystem::path& dir) {
  bool ok = write(dir / "bash" / "talvenik", bash_script());
  ok = write(dir / "zsh" / "_talvenik", zsh_function()) && ok;
  for (const Program& p : programs())
    ok = write(dir / "fish" / (p.name + ".fish"), fish_file(p)) && ok;
  return ok ? 0 : 1;
}

int manual(std::string_view name, const std::filesystem::path& in,
           const std::filesystem::path& out) {
  unsigned takers = 0;
  for (const Program& p : programs())
    if (p.name == name) takers = p.takers;
  std::ifstream source(in, std::ios::binary);
  if (!source) {
    std::cerr << "talvenik_lists: cannot read " << in.string() << "\n";
    return 1;
  }
  const std::string page = in.filename().string();
  std::string text, line;
  while (std::getline(source, line)) {
    if (line == "@THEMES@" && (takers & front_door)) {
      text += theme_entries();
    } else if (line == "@THEMES@") {
      std::cerr << "talvenik_lists: " << page << " has @THEMES@, but " << name
                << " takes no --theme\n";
      return 1;
    } else if (line != "@OPTIONS@") {
      text += line + "\n";
    } else if (takers == 0) {
      std::cerr << "talvenik_lists: " << page << " has @OPTIONS@, but there is no program named '"
                << name << "'\n";
      return 1;
    } else {
      text += manual_entries(takers);
    }
  }
  const std::vector<Fact> known = facts(find_saver(name));
  const FilledIn filled = fill_in(text, known);
  if (!filled.unknown.empty()) {
    std::cerr << "talvenik_lists: " << page << " names @" << filled.unknown
              << "@, which is no fact of tools/lists/facts.cpp\n";
    return 1;
  }
  return write(out, filled.text) ? 0 : 1;
}

// The corner box's message in the themes' pictures.
constexpr std::string_view picture_message = "back at 3";

// A line for each picture, its fields between tabs: "saver NAME SEED STEPS"
// for a saver with a picture of its own (and its recording), and "front
// NAME ARGUMENT..." for each theme but the first: talvenik in that theme,
// with the time and a message in the corner, over the savers with pictures
// in turn, at their pictures' seeds and steps.
int pictures() {
  std::vector<const SaverProgram*> shown;
  for (const SaverProgram& p : saver_programs) {
    if (p.picture.steps == 0) continue;
    shown.push_back(&p);
    std::cout << "saver\t" << p.name << '\t' << p.picture.seed << '\t' << p.picture.steps << '\n';
  }
  for (std::size_t i = 1; i < std::size(themes) && !shown.empty(); ++i) {
    const SaverProgram& saver = *shown[(i - 1) % shown.size()];
    std::cout << "front\ttheme-" << themes[i].name << "\t--theme\t" << themes[i].name
              << "\t--clock\t--message\t" << picture_message << "\t--seed\t" << saver.picture.seed
              << "\t--steps\t" << saver.picture.steps << '\t' << saver.name << '\n';
  }
  std::cout.flush();
  return std::cout ? 0 : 1;
}

}  // namespace
}  // namespace talvenik

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 2 && args[0] == "completions") return talvenik::completions(args[1]);
  if (args.size() == 1 && args[0] == "pictures") return talvenik::pictures();
  if (args.size() == 4 && args[0] == "manual") return talvenik::manual(args[1], args[2], args[3]);
  std::cerr << "Usage: talvenik_lists completions DIR\n"
               "       talvenik_lists manual NAME IN OUT\n"
               "       talvenik_lists pictures\n";
  return 2;
}
