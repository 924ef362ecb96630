#!/usr/bin/env bash
# The roster (savers/engine/programs.cpp) is the one list of the savers:
# everything else takes them from it, or describes them by a property ("the
# savers that ask for a seed"). Fails naming each line of a tracked text
# file that lists savers, which is:
#   - a line that names two or more different savers, or
#   - a line that starts with a saver's name (after indentation and
#     punctuation such as { " ` * | -) right under a line that starts with
#     another's: a table, one row a line, or
#   - a line that starts with a saver's name right under a line that ends
#     with another's, nothing but punctuation and "and", "or" or "to"
#     after it: a list in prose, broken across the lines.
# A name counts where it stands as a word (no letter, digit or _ joined to
# it). Outside the rule: the roster itself, the rows of the README's tables
# (readme_lists checks them against the roster), and a file's own saver in
# a file named after it (man/NAME.6.scd, docs/pictures/NAME.svg, ...).
#   saver_lists_test.sh SOURCE_DIR SAVER...
set -euo pipefail
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../support/need_tool.sh"
source_dir=$1
shift
need_tool git git
cd "$source_dir"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 ||
  missing_tool "a git checkout of talvenik (the tracked files)" git

# shellcheck disable=SC2016  # the awk program's $0 and $1
found=$(git ls-files -z ':!savers/engine/programs.cpp' | xargs -0 grep -IlZ '' |
  xargs -0 awk -v names="$*" '
  function word_char(c) { return c ~ /[A-Za-z0-9_]/ }
  # The savers the text names, each once, in the order of the roster.
  function named(text,    i, at, rest, offset, list) {
    list = ""
    for (i = 1; i <= count; ++i) {
      if (saver[i] == own) continue
      rest = text
      offset = 0
      while ((at = index(rest, saver[i])) > 0) {
        before = substr(text, offset + at - 1, 1)
        after = substr(text, offset + at + length(saver[i]), 1)
        if (!word_char(before) && !word_char(after)) {
          list = list (list == "" ? "" : ", ") saver[i]
          break
        }
        offset += at
        rest = substr(rest, at + 1)
      }
    }
    return list
  }
  function trailing(text,    word) {
    do {
      before = text
      sub(/[][ \t{}()"\047`*|#\/<>+.,:;-]+$/, "", text)
      sub(/[ \t](and|or|to)$/, "", text)
    } while (text != before)
    if (!match(text, /[A-Za-z0-9_]+$/)) return ""
    word = substr(text, RSTART, RLENGTH)
    return (word in is_saver && word != own) ? word : ""
  }
  function leading(text,    word) {
    sub(/^[][ \t{}()"\047`*|#\/<>+.,:;-]+/, "", text)
    match(text, /^[A-Za-z0-9_]+/)
    word = substr(text, RSTART, RLENGTH)
    return (word in is_saver && word != own) ? word : ""
  }
  BEGIN {
    count = split(names, saver, " ")
    for (i = 1; i <= count; ++i) is_saver[saver[i]] = 1
  }
  FNR == 1 {
    own = FILENAME
    sub(/.*\//, "", own)
    sub(/\..*/, "", own)
    if (!(own in is_saver)) own = ""
    above = ""
    ending = ""
  }
  {
    if (FILENAME == "README.md" && /^\|/) { above = ""; ending = ""; next }
    list = named($0)
    first = leading($0)
    if (list ~ /, /)
      print FILENAME ":" FNR ": names " list
    else if (first != "" && above != "" && first != above)
      print FILENAME ":" FNR ": a row of a table of savers (" above ", " first ")"
    else if (first != "" && ending != "" && first != ending)
      print FILENAME ":" FNR ": a list of savers across two lines (" ending ", " first ")"
    above = first
    ending = trailing($0)
  }')
if [ -n "$found" ]; then
  echo "$found"
  echo "Lists of savers outside the roster: take them from it (savers/engine/programs.cpp,"
  echo "roster_savers() in tests/e2e/saver_run.hpp, TALVENIK_SAVERS in CMake) or say which"
  echo "savers by a property."
  exit 1
fi
echo "no list of the savers outside the roster"
