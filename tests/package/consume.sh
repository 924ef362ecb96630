#!/usr/bin/env bash
# Builds programs against the dialogue library installed under PREFIX, in
# each of its forms (the shared library and the static archives), through
# the CMake package and through pkg-config, and runs them: a small program
# with today's include lines and with those of 1.0, and the -dev package's
# examples, whose bytes must be those of tests/package/expected/, and ask
# edited on a terminal (edited_ask.sh). A program
# built on the shared library loads it from PREFIX; one built on the
# archives loads none. Builds use at most 4 jobs. ROOT is the folder that
# packages for another prefix were unpacked into (PREFIX is then ROOT/usr).
#   consume.sh PREFIX WORK_DIR [ROOT]
set -euo pipefail
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../support/need_tool.sh"
need_tool pkg-config pkgconf
need_tool tmux tmux
prefix=$1 work=$2
if [ $# -gt 2 ]; then export PKG_CONFIG_SYSROOT_DIR=$3; fi
here=$(cd "$(dirname "$0")" && pwd)
# lib/ or lib/<multiarch>/, as the prefix has it.
pc_file=$(find "$prefix/lib" -maxdepth 3 -path '*/pkgconfig/talvenik-dialogue.pc' -print -quit)
[ -n "$pc_file" ] || { echo "no pkgconfig/talvenik-dialogue.pc under $prefix/lib"; exit 1; }
pc_dir=$(dirname "$pc_file")
libdir=$(dirname "$pc_dir")
export PKG_CONFIG_PATH=$pc_dir
examples=$prefix/share/doc/talvenik-dev/examples
expected=$(printf 'data.txt\r\n' | od -An -c | tr -s ' ')
status=0
fail() { echo "$*"; status=1; }

check_runs() {  # label, program
  local out
  out=$(LD_LIBRARY_PATH=$libdir "$2" </dev/null | od -An -c | tr -s ' ')
  [ "$out" = "$expected" ] || fail "$1: the consumer printed:$out, expected:$expected"
}

check_loads() {  # label, form, program
  local loaded
  # Taken whole first: a `grep -q` that stops reading a pipe early would
  # fail it under pipefail.
  loaded=$(LD_LIBRARY_PATH=$libdir ldd "$3")
  if [ "$2" = shared ]; then
    grep -q "libtalvenik-dialogue.so.1 => $libdir/" <<<"$loaded" ||
      fail "$1: $3 does not load the shared library of $libdir"
  elif grep -q libtalvenik-dialogue <<<"$loaded"; then
    fail "$1: $3, built on the static archives, loads the shared library"
  fi
}

consume() {  # form, CMake target, pkg-config name
  local form=$1 target=$2 pc=$3
  local out=$work/$form
  mkdir -p "$out"
  cmake -S "$here/consumer" -B "$out/cmake" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCONSUMER_LIBRARY="$target" >/dev/null
  cmake --build "$out/cmake" --parallel 4 >/dev/null
  for program in consumer consumer_1_0; do
    check_runs "$form, CMake package, $program" "$out/cmake/$program"
    check_loads "$form, CMake package" "$form" "$out/cmake/$program"
  done

  local flags
  flags=$(pkg-config --cflags --libs "$pc")
  # shellcheck disable=SC2086  # the flags are words
  c++ -std=c++20 -o "$out/pkg-config" "$here/consumer/main.cpp" $flags
  # shellcheck disable=SC2086
  c++ -std=c++20 -DTALVENIK_1_0_INCLUDES -o "$out/pkg-config-1.0" "$here/consumer/main.cpp" $flags
  for program in pkg-config pkg-config-1.0; do
    check_runs "$form, $program" "$out/$program"
    check_loads "$form, $program" "$form" "$out/$program"
  done
  # 1.0's runtime_error still ends the program with the run-time error.
  local said
  said=$(LD_LIBRARY_PATH=$libdir "$out/pkg-config-1.0" gone 2>&1 >/dev/null) && said="status 0: $said"
  [ "$said" = "talvenik: gone" ] || fail "$form: 1.0's runtime_error said: $said"

  # The -dev package's examples, built from the installed copy with its own
  # CMakeLists.txt, and by hand through pkg-config.
  cmake -S "$examples" -B "$out/examples" -DCMAKE_PREFIX_PATH="$prefix" \
    -DTALVENIK_EXAMPLES_LIBRARY="$target" >/dev/null
  cmake --build "$out/examples" --parallel 4 >/dev/null
  LD_LIBRARY_PATH=$libdir "$here/run_examples.sh" "$form, CMake" "$out/examples" || status=1
  LD_LIBRARY_PATH=$libdir "$here/edited_ask.sh" "$form, CMake" "$out/examples/ask" || status=1
  check_loads "$form, examples, CMake" "$form" "$out/examples/ask"
  mkdir -p "$out/examples-pc"
  for example in ask prompt colors data_file; do
    # shellcheck disable=SC2086
    c++ -std=c++20 -o "$out/examples-pc/$example" "$examples/$example.cpp" $flags
  done
  # shellcheck disable=SC2046  # the flags are words
  c++ -std=c++20 -o "$out/examples-pc/dialogue_unit_test" "$examples/dialogue_unit_test.cpp" \
    $(pkg-config --cflags --libs "$pc" gtest_main)
  LD_LIBRARY_PATH=$libdir "$here/run_examples.sh" "$form, pkg-config" "$out/examples-pc" || status=1
}

consume shared talvenik::dialogue talvenik-dialogue
consume static talvenik::dialogue_static talvenik-dialogue-static
[ $status = 0 ] && echo "the library under $prefix and its examples build and run: shared and static, CMake and pkg-config, today's and 1.0's include lines; ask edited on a terminal"
exit $status
