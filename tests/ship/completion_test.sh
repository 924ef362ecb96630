#!/usr/bin/env bash
# Loads the bash completion as bash-completion would and completes the
# savers' options, and talvenik's with the savers' names.
#   completion_test.sh BASH_COMPLETION PROGRAM...
set -euo pipefail
script=$1
shift
# shellcheck source=tests/ship/help_options.sh
source "$(dirname "$0")/help_options.sh"

# The words offered for the command line "WORD... <TAB>", one a line.
complete_line() {
  bash -c 'source "$1"; shift
           COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"
           function=$(complete -p "$1" | sed -E "s/.*-F ([^ ]+) .*/\1/")
           "$function"
           printf "%s\n" "${COMPREPLY[@]}"' sh "$script" "$@"
}

status=0
expect() {  # expected, then the words
  local expected=$1
  shift
  local got
  got=$(complete_line "$@" | paste -sd' ')
  if [ "$got" != "$expected" ]; then
    echo "'$* <TAB>' offers '$got', expected '$expected'"
    status=1
  fi
}
expect --rate saver1 --r
expect "--steps --seed" saver3 --s
expect --clean-exit fillwalk --seed 5 --cl
expect "" saver1 --rate ""
expect "shadewalk" talvenik --fit sh
expect "--cycle" talvenik --cy
expect "" saver1 sh
# The words of --charset and --color, after "=" (which bash splits off) or
# a blank; a saver's name only where one can stand.
expect "auto always never" saver1 --color = ""
expect "utf8" talvenik --charset = u
expect "always" saver2 --color al
expect "" talvenik saver1 sh
expect "" talvenik --seed sh
expect "--fps" talvenik --f
# Short forms, and a value that may be left out offered only after its "=".
expect "" talvenik -r ""
expect "minutes seconds" talvenik --clock = ""
expect "shadewalk" talvenik --clock sh
expect "green grey" talvenik --theme = g
# --savers completes the name after the last comma (the first two savers given).
first=$(basename "$1") second=$(basename "$2")
expect "$first,$second" talvenik --savers "$first,$second"
# What --lock refuses is not offered once it is given, nor --lock after one
# of those.
expect "" talvenik --lock --st
expect "" talvenik -L --ke
expect "--no-clock --no-clean-exit" talvenik --lock --no
expect "--list --list-themes" talvenik --steps 5 --l
expect "-l" talvenik --no-fit -l

# The programs given are the roster's: talvenik offers each saver's name.
names=$(complete_line talvenik "")
for program in "$@"; do
  name=$(basename "$program")
  [ "$name" = talvenik ] && continue
  grep -qx -- "$name" <<<"$names" || { echo "the completion of talvenik lacks $name"; status=1; }
done

for program in "$@"; do
  # The words offered are those the program takes, as its message for a bad
  # one lists them.
  for option in --charset --color; do
    message=$("$program" "$option=?" 2>&1 || true)
    taken=$(sed -n 's/.*(one of \(.*\))$/\1/p' <<<"$message" | sed 's/, / /g')
    offered=$(complete_line "$(basename "$program")" "$option" = "" | paste -sd' ')
    [ "$offered" = "$taken" ] ||
      { echo "$(basename "$program") $option= offers '$offered', takes '$taken'"; status=1; }
  done
  offered=$(complete_line "$(basename "$program")" - | sort)
  helped=$(help_options "$program")
  for option in $helped; do
    grep -qx -- "$option" <<<"$offered" ||
      { echo "the completion of $(basename "$program") lacks $option"; status=1; }
  done
  for option in $offered; do
    grep -qx -- "$option" <<<"$helped" ||
      { echo "the completion of $(basename "$program") offers $option, which --help does not list"; status=1; }
  done
done
exit $status
