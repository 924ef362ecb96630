#!/usr/bin/env bash
# Runs the dialogue library's examples, built in BIN_DIR, on scripted input,
# each in a fresh folder, and checks the bytes each writes and its status
# against tests/package/expected/.
#   run_examples.sh LABEL BIN_DIR
# With EXAMPLES_RECORD=1 it writes the expected files instead.
set -euo pipefail
label=$1 bin=$2
here=$(cd "$(dirname "$0")" && pwd)
fixtures=$here/../dialogue/data_files/fixtures
status=0

run() {  # name, expected status, input, program arguments...
  local name=$1 want=$2 input=$3
  shift 3
  local got=0
  printf '%s' "$input" | env -u NO_COLOR TERM=xterm "$@" >"$folder/$name.out" 2>"$folder/$name.err" ||
    got=$?
  if [ "${EXAMPLES_RECORD:-}" = 1 ]; then
    cp "$folder/$name.out" "$here/expected/$name.out"
  elif ! cmp -s "$folder/$name.out" "$here/expected/$name.out"; then
    echo "$label: $name wrote other bytes than expected/$name.out:"
    diff <(od -c "$here/expected/$name.out") <(od -c "$folder/$name.out") | head -20 || true
    status=1
  fi
  if [ "$got" != "$want" ]; then
    echo "$label: $name ended with status $got, expected $want"
    cat "$folder/$name.err"
    status=1
  fi
}

folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
mkdir -p "$folder/config" "$folder/home"
export XDG_CONFIG_HOME=$folder/config HOME=$folder/home
cd "$folder"
cp "$fixtures/meteo_t.dat" "$fixtures/embr5.dat" .

run ask_no 0 $'n\n' "$bin/ask"
run prompt 0 $'?\n42\n' "$bin/prompt"
run prompt_slash 0 $'/\n' "$bin/prompt"
rm -rf "$folder/config/talvenik"
run colors_choose 0 $'s\n' "$bin/colors" choose
run colors_load 0 '' "$bin/colors"
run data_file 0 $'missing.dat\n\nmeteo_t.dat\n' "$bin/data_file"
run data_file_embr5 1 $'embr5.dat\n' "$bin/data_file"
if [ -x "$bin/dialogue_unit_test" ]; then
  "$bin/dialogue_unit_test" >"$folder/unit_test.log" 2>&1 ||
    { echo "$label: the example unit test failed:"; cat "$folder/unit_test.log"; status=1; }
else
  echo "$label: no dialogue_unit_test was built"
  status=1
fi
exit $status
