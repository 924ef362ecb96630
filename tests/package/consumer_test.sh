#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds a small program against
# the installed package and checks what it prints.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake --install "$build" --prefix "$work/prefix" >/dev/null
# Only the public headers are installed.
for internal in console/sys.hpp console/read_some.hpp console/services_state.hpp \
  dialogue/exit_response.hpp; do
  if [ -e "$work/prefix/include/talvenik/$internal" ]; then
    echo "installed an internal header: $internal"
    exit 1
  fi
done
cmake -S "$(dirname "$0")/consumer" -B "$work/build" -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/build" >/dev/null
out=$("$work/build/consumer" </dev/null | od -An -c | tr -s ' ')
expected=$(printf 'data.txt\r\n' | od -An -c | tr -s ' ')
if [ "$out" != "$expected" ]; then
  echo "consumer printed:$out"
  echo "expected:        $expected"
  exit 1
fi
echo "installed package builds and runs"
