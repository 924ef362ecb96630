#!/usr/bin/env bash
# Installs the library into a temporary prefix, static (the build given) and
# shared (built here from the same source), and builds a small program
# against each through the CMake package and through pkg-config, with
# today's include lines and with those of 1.0. Builds use at most 4 jobs, as
# the test declares to ctest (PROCESSORS).
#   consumer_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../support/need_tool.sh"
build=$1 source=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
need_tool pkg-config pkgconf
need_tool python3 python3
expected=$(printf 'data.txt\r\n' | od -An -c | tr -s ' ')
status=0

check_runs() {  # label, program
  local out
  out=$("$2" </dev/null | od -An -c | tr -s ' ')
  if [ "$out" != "$expected" ]; then
    echo "$1: the consumer printed:$out"
    echo "$1: expected:             $expected"
    status=1
  fi
}

consume() {  # label, prefix
  local label=$1 prefix=$2
  cmake -S "$here/consumer" -B "$work/$label-cmake" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/$label-cmake" --parallel 4 >/dev/null
  check_runs "$label, CMake package" "$work/$label-cmake/consumer"
  check_runs "$label, CMake package, 1.0 includes" "$work/$label-cmake/consumer_1_0"

  local pc
  pc=$(dirname "$(find "$prefix" -name talvenik-dialogue.pc)")
  # shellcheck disable=SC2046  # the flags are words
  c++ -std=c++20 -o "$work/$label-pkg-config" "$here/consumer/main.cpp" \
    $(PKG_CONFIG_PATH=$pc pkg-config --cflags --libs talvenik-dialogue)
  LD_LIBRARY_PATH=$prefix/lib check_runs "$label, pkg-config" "$work/$label-pkg-config"
  # shellcheck disable=SC2046
  c++ -std=c++20 -DTALVENIK_1_0_INCLUDES -o "$work/$label-pkg-config-1.0" "$here/consumer/main.cpp" \
    $(PKG_CONFIG_PATH=$pc pkg-config --cflags --libs talvenik-dialogue)
  LD_LIBRARY_PATH=$prefix/lib check_runs "$label, pkg-config, 1.0 includes" "$work/$label-pkg-config-1.0"
  # 1.0's runtime_error still ends the program with the run-time error.
  local said
  said=$(LD_LIBRARY_PATH=$prefix/lib "$work/$label-pkg-config-1.0" gone 2>&1 >/dev/null) && said="status 0: $said"
  [ "$said" = "talvenik: gone" ] ||
    { echo "$label: 1.0's runtime_error said: $said"; status=1; }

  # The -dev package's examples, built from the installed copy with its own
  # CMakeLists.txt, and by hand through pkg-config.
  local examples=$prefix/share/doc/talvenik-dev/examples
  cmake -S "$examples" -B "$work/$label-examples" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/$label-examples" --parallel 4 >/dev/null
  LD_LIBRARY_PATH=$prefix/lib "$here/run_examples.sh" "$label, CMake" "$work/$label-examples" ||
    status=1
  mkdir -p "$work/$label-examples-pc"
  for example in ask prompt colors data_file; do
    # shellcheck disable=SC2046  # the flags are words
    c++ -std=c++20 -o "$work/$label-examples-pc/$example" "$examples/$example.cpp" \
      $(PKG_CONFIG_PATH=$pc pkg-config --cflags --libs talvenik-dialogue)
  done
  # shellcheck disable=SC2046  # the flags are words
  c++ -std=c++20 -o "$work/$label-examples-pc/dialogue_unit_test" "$examples/dialogue_unit_test.cpp" \
    $(PKG_CONFIG_PATH=$pc pkg-config --cflags --libs talvenik-dialogue gtest_main)
  LD_LIBRARY_PATH=$prefix/lib "$here/run_examples.sh" "$label, pkg-config" "$work/$label-examples-pc" ||
    status=1
}

cmake --install "$build" --prefix "$work/static" >/dev/null
# Only the public headers are installed, and the folder of the 1.0 forwarders
# puts no bare header name on a consumer's include path.
for internal in sys.hpp read_some.hpp services_state.hpp exit_response.hpp; do
  if [ -n "$(find "$work/static/include" -name "$internal")" ]; then
    echo "installed an internal header: $internal"
    exit 1
  fi
done
compat=$(cd "$work/static/include/talvenik/compat" && echo *)
[ "$compat" = "console dialogue" ] || { echo "include/talvenik/compat holds $compat"; exit 1; }
consume static "$work/static"

cmake -S "$source" -B "$work/shared-build" -G Ninja -DBUILD_SHARED_LIBS=ON \
  -DTALVENIK_TESTS=OFF -DTALVENIK_BENCH=OFF >/dev/null
cmake --build "$work/shared-build" --parallel 4 >/dev/null
cmake --install "$work/shared-build" --prefix "$work/shared" >/dev/null
library=$work/shared/lib/libtalvenik-dialogue.so.1
[ -f "$library" ] || { echo "no $library"; exit 1; }
# The library's inner routines stay hidden.
# Each listing is taken whole first: a `grep -q` that stops reading a pipe
# early would fail it under pipefail.
exported=$(nm -DC --defined-only "$library")
if grep -q 'talvenik::host_path' <<<"$exported"; then
  echo "the shared library exports an inner routine, talvenik::host_path"
  status=1
fi
# Exactly what the installed headers declare is exported.
mapfile -t installed < <(find "$work/shared/include" -name '*.hpp')
python3 "$source/tests/ship/dialogue_api.py" exports "$library" "${installed[@]}" || status=1
consume shared "$work/shared"
for consumer in "$work/shared-cmake/consumer" "$work/shared-cmake/consumer_1_0" \
  "$work/shared-pkg-config" "$work/shared-pkg-config-1.0"; do
  loaded=$(LD_LIBRARY_PATH=$work/shared/lib ldd "$consumer")
  grep -q "libtalvenik-dialogue.so.1 => $work/shared" <<<"$loaded" ||
    { echo "$consumer does not load the shared library"; status=1; }
done

[ $status = 0 ] && echo "the installed library and its examples build and run: static and shared, CMake and pkg-config, today's and 1.0's include lines"
exit $status
