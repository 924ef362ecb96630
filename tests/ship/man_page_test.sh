#!/usr/bin/env bash
# Renders a manual page, failing on any warning, and checks that its OPTIONS
# section describes every option the program's --help lists, and no other.
#   man_page_test.sh PAGE [PROGRAM]
set -euo pipefail
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../support/need_tool.sh"
page=$1 program=${2:-}
need_tool groff groff-base
warnings=$(groff -man -ww -z "$page" 2>&1)
if [ -n "$warnings" ]; then
  echo "$page renders with warnings:"
  echo "$warnings"
  exit 1
fi
# A program's page names the other programs' pages, not its own, and the
# statuses the ending signals give.
if [[ $page == *.6 ]]; then
  text=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)
  # Every control key keeps its letter or mark through scdoc's escapes (a
  # lost backslash leaves "Ctrl-," behind); on lines too long to break.
  lost=$(groff -man -rLL=2000n -Tascii -P-cbou "$page" 2>/dev/null |
    grep -oE 'Ctrl-([^A-Za-z\\[]|$)' || true)
  if [ -n "$lost" ]; then
    echo "$(basename "$page") names a control key without its key: $lost"
    exit 1
  fi
  see_also=$(sed -n '/^SEE ALSO/,$p' <<<"$text" | grep -E '^ {7}[^ ]')  # not the page's footer
  own=$(basename "$page" .6)
  if grep -q "$own(6)" <<<"$see_also"; then
    echo "$(basename "$page"): its own page in SEE ALSO"
    exit 1
  fi
  [ "$own" = talvenik ] || grep -q 'talvenik(6)' <<<"$see_also" ||
    { echo "$(basename "$page"): no talvenik(6) in SEE ALSO"; exit 1; }
  for status in 130 143 129 131; do
    grep -qw $status <<<"$text" || { echo "$(basename "$page"): EXIT STATUS lacks $status"; exit 1; }
  done
fi
[ -n "$program" ] || exit 0
# shellcheck source=tests/ship/help_options.sh
source "$(dirname "$0")/help_options.sh"
text=$(groff -man -Tascii -P-cbou "$page" 2>/dev/null)
missing=0
for option in $(help_options "$program"); do
  # An entry of the OPTIONS section starts its line, maybe after its short form.
  if ! grep -qE -- "^ +(-[^ ]+, )*${option}( |,|\\[|$)" <<<"$text"; then
    echo "$(basename "$page") does not describe $option, which $(basename "$program") --help lists"
    missing=1
  fi
done
helped=$(help_options "$program")
described=$(sed -n '/^OPTIONS/,/^[A-Z]/p' <<<"$text" | grep -E '^ {7}-' |
  grep -oE -- '(^| )--?[A-Za-z0-9][a-z0-9-]*' | tr -d ' ' | sort -u)
for option in $described; do
  if ! grep -qx -- "$option" <<<"$helped"; then
    echo "$(basename "$page") describes $option, which $(basename "$program") --help does not list"
    missing=1
  fi
done
exit $missing
