#!/bin/sh
# Standard output has one writer, the terminal edge (terminal.cpp), and the
# signals' actions are set in one place (signals.cpp). Fails naming every
# other line of the programs' and libraries' sources that writes to
# descriptor 1 or sets a signal's action.
set -u
cd "$1" || exit 2
dirs=
for dir in console savers dialogue examples include; do
  [ -d "$dir" ] && dirs="$dirs $dir"
done

stdout_writes='(write[a-z_]*|fwrite|fputs|fprintf|fflush)[[:space:]]*\([^;]*\b(STDOUT_FILENO|stdout)\b|(^|[^a-z_])write[a-z_]*[[:space:]]*\([[:space:]]*1[[:space:]]*,|std::cout|(^|[^a-z_])(printf|puts|putchar|vprintf)[[:space:]]*\('
signal_actions='(^|[^a-z_])(sigaction|signal|sigset|bsd_signal|sysv_signal)[[:space:]]*\('

status=0
check() {  # what, pattern, the one file allowed
  found=$(grep -rnE --include='*.cpp' --include='*.hpp' "$2" $dirs |
    grep -v -e "/$3:" -e '^[^:]*:[0-9]*:[[:space:]]*//')
  if [ -n "$found" ]; then
    echo "$1 outside $3:"
    echo "$found"
    status=1
  fi
}
check "writes to standard output" "$stdout_writes" terminal.cpp
check "signal actions set" "$signal_actions" signals.cpp
[ $status -eq 0 ] && echo "standard output: terminal.cpp only; signal actions: signals.cpp only"
exit $status
