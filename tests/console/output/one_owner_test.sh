#!/bin/sh
# Each of these has one owner, checked over every tracked source but the
# tests' own (which set up their children as a shell would):
# - standard output has one writer, the terminal edge (terminal.cpp); the
#   benchmark and the build's tools are programs of their own, whose output
#   is a report or a file they make, and are left out of this one;
# - one unit sets every signal's action and holds the handlers
#   (signals.cpp): no sigaction, signal() or handler outside it;
# - what the handlers note is read by the one wait (events.cpp) alone;
# - every escape sequence is named once (escape_sequences.hpp), and the
#   programs write them by name; the fuzz targets and the benchmark make
#   bytes of their own.
# Fails naming every line that breaks one.
set -u
cd "$1" || exit 2
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../../support/need_tool.sh"
need_tool git git
# The tracked sources are a checkout's: a tree unpacked from a tarball has
# none to list.
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || missing_tool "a git checkout of $1" git

stdout_writes='(write[a-z_]*|fwrite|fputs|fprintf|fflush)[[:space:]]*\([^;]*\b(STDOUT_FILENO|stdout)\b|(^|[^a-z_])write[a-z_]*[[:space:]]*\([[:space:]]*1[[:space:]]*,|std::cout|(^|[^a-z_])(printf|puts|putchar|vprintf)[[:space:]]*\('
signal_actions='(^|[^a-z_])(sigaction|signal|sigset|bsd_signal|sysv_signal)[[:space:]]*\(|\bsa_(handler|sigaction)\b'
signal_notes='\bsignal_notes::'
escape_bytes='\\x1[bB]|\\033|\\e\['

status=0
# what, pattern, the folders left out (a regular expression of paths), the
# files allowed
check() {
  found=$(git ls-files -z '*.cpp' '*.hpp' | xargs -0 grep -nE -e "$2" -- /dev/null |
    grep -vE "^($3)" | grep -vE '^[^:]*:[0-9]*:[[:space:]]*//' |
    grep -vE "^($4):")
  if [ -n "$found" ]; then
    echo "$1 outside $(echo "$4" | sed 's/|/, /g'):"
    echo "$found"
    status=1
  fi
}
check "writes to standard output" "$stdout_writes" 'tests/|bench/|tools/' \
  console/output/terminal.cpp
check "signal actions set or handlers" "$signal_actions" 'tests/' console/output/signals.cpp
check "the signals' notes read" "$signal_notes" 'tests/' \
  'console/output/signals.cpp|console/output/signals.hpp|console/output/events.cpp'
check "escape sequences written" "$escape_bytes" 'tests/|fuzz/|bench/' \
  console/output/escape_sequences.hpp
[ $status -eq 0 ] && echo "standard output, signal actions, the signals' notes and the escape" \
  "sequences: one owner each"
exit $status
