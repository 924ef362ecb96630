#!/usr/bin/env bash
# Installs the library into a temporary prefix, static (the build given) and
# shared (built here from the same source), and builds a small program
# against each through the CMake package and through pkg-config.
#   consumer_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1 source=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
command -v pkg-config >/dev/null || { echo "pkg-config not found (Debian: pkgconf)"; exit 77; }
command -v python3 >/dev/null || { echo "python3 not found (Debian: python3)"; exit 77; }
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
  cmake --build "$work/$label-cmake" >/dev/null
  check_runs "$label, CMake package" "$work/$label-cmake/consumer"

  local pc
  pc=$(dirname "$(find "$prefix" -name talvenik-dialogue.pc)")
  # shellcheck disable=SC2046  # the flags are words
  c++ -std=c++20 -o "$work/$label-pkg-config" "$here/consumer/main.cpp" \
    $(PKG_CONFIG_PATH=$pc pkg-config --cflags --libs talvenik-dialogue)
  LD_LIBRARY_PATH=$prefix/lib check_runs "$label, pkg-config" "$work/$label-pkg-config"

  # The -dev package's examples, built from the installed copy with its own
  # CMakeLists.txt, and by hand through pkg-config.
  local examples=$prefix/share/doc/talvenik-dev/examples
  cmake -S "$examples" -B "$work/$label-examples" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  cmake --build "$work/$label-examples" >/dev/null
  LD_LIBRARY_PATH=$prefix/lib "$here/run_examples.sh" "$label, CMake" "$work/$label-examples" ||
    status=1
  mkdir -p "$work/$label-examples-pc"
  for example in ask prompt colours data_file; do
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
# Only the public headers are installed.
for internal in console/sys.hpp console/read_some.hpp console/services_state.hpp \
  dialogue/exit_response.hpp; do
  if [ -e "$work/static/include/talvenik/$internal" ]; then
    echo "installed an internal header: $internal"
    exit 1
  fi
done
consume static "$work/static"

cmake -S "$source" -B "$work/shared-build" -G Ninja -DBUILD_SHARED_LIBS=ON \
  -DTALVENIK_TESTS=OFF -DTALVENIK_BENCH=OFF >/dev/null
cmake --build "$work/shared-build" >/dev/null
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
for consumer in "$work/shared-cmake/consumer" "$work/shared-pkg-config"; do
  loaded=$(LD_LIBRARY_PATH=$work/shared/lib ldd "$consumer")
  grep -q "libtalvenik-dialogue.so.1 => $work/shared" <<<"$loaded" ||
    { echo "$consumer does not load the shared library"; status=1; }
done

[ $status = 0 ] && echo "the installed library and its examples build and run: static and shared, CMake and pkg-config"
exit $status
