#!/usr/bin/env bash
# saver_lists_test.sh on a small repository of its own, whose savers are
# alpha, beta and gamma: the lines it takes for lists, and those it leaves.
#   saver_lists_rule_test.sh
set -euo pipefail
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../support/need_tool.sh"
need_tool git git
check=$(cd "$(dirname "$0")" && pwd)/saver_lists_test.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
git init -q .
mkdir -p man savers/engine
# shellcheck disable=SC2016  # Markdown's backticks, not the shell's
{
  # Lists.
  printf 'for (auto s : {"alpha", "beta"}) run(s);\n' >one_line.cpp
  printf 'const Case cases[] = {\n    {"alpha", 401},\n    {"beta", 640},\n};\n' >table.cpp
  printf 'The savers `gamma` and\n`alpha` start at once.\n' >prose.md
  # No lists.
  printf 'run("alpha");\nrun_again("beta");\nalpha_rules and beta_rules;\ngamma gamma\n' >fine.cpp
  printf '*alpha* is the walk of *beta*(6) in a frame.\n' >man/alpha.6.scd
  printf '| `alpha` | `beta` |\n|---|---|\n| `gamma` | |\n' >README.md
  printf '{"alpha"}, {"beta"}, {"gamma"}\n' >savers/engine/programs.cpp
  printf 'alpha beta\0gamma\n' >recording.bin
}
git add .
printf 'alpha, beta\n' >untracked.txt

status=0
out=$("$check" "$work" alpha beta gamma) || status=$?
expected='one_line.cpp:1: names alpha, beta
prose.md:2: a list of savers across two lines (gamma, alpha)
table.cpp:3: a row of a table of savers (alpha, beta)'
got=$(grep -E '^[^ ]+:[0-9]+: ' <<<"$out" || true)
if [ "$status" -eq 0 ] || [ "$got" != "$expected" ]; then
  echo "saver_lists_test.sh said (status $status):"
  echo "$out"
  echo "expected these lines, and a failure:"
  echo "$expected"
  exit 1
fi
echo "saver_lists_test.sh finds the lists of savers, and only them"
