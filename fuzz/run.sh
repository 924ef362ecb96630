#!/usr/bin/env bash
# Builds the fuzz targets (preset "fuzz", clang++) and runs each for a
# bounded time on a copy of its corpus in fuzz/corpus/, so the repository is
# left as it was. An input that breaks a target is kept in
# build/fuzz/findings/ and the script fails. Without clang++ and libFuzzer
# it says so and succeeds.
#   fuzz/run.sh [seconds per target, default 30] [target ...]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
shift || true
targets=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

probe='extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }'
if ! command -v clang++ >/dev/null ||
   ! echo "$probe" | clang++ -x c++ -fsanitize=fuzzer,address,undefined - -o "$work/probe" 2>/dev/null; then
  # With CI set a missing tool fails the run, as it fails a test.
  if [ -n "${CI:-}" ]; then
    echo "fuzz: clang++ with libFuzzer (clang, libclang-rt-dev) not found, and CI is set: failing"
    exit 1
  fi
  echo "fuzz: clang++ with libFuzzer (clang, libclang-rt-dev) not found: fuzz targets skipped"
  exit 0
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
# Without names, every target fuzz/CMakeLists.txt builds; each has a corpus.
if [ ${#targets[@]} -eq 0 ]; then
  for built in build/fuzz/fuzz/fuzz_*; do
    targets+=("${built##*/fuzz_}")
  done
fi

findings=build/fuzz/findings
mkdir -p "$findings"
failed=()
for target in "${targets[@]}"; do
  cp -r "fuzz/corpus/$target" "$work/$target"
  log="$work/$target.log"
  # -timeout ends a single slow input; the outer timeout ends a run that
  # hangs outside libFuzzer's own watch.
  status=0
  TMPDIR="$work" timeout --kill-after=10 $((seconds + 60)) \
    "build/fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$findings/$target-" "$work/$target" >"$log" 2>&1 || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  if [ "$status" -eq 0 ]; then
    echo "fuzz: $target: ${runs:-?} runs in ${seconds} s, nothing found"
  else
    echo "fuzz: $target: FAILED (status $status) after ${runs:-?} runs; the end of its log:"
    tail -n 40 "$log"
    for kept in "$findings/$target-"*; do
      [ -e "$kept" ] && echo "fuzz: input kept: $kept"
    done
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: broken invariants in: ${failed[*]}"
  exit 1
fi
