#!/usr/bin/env bash
# The screen-saver recipes of the README and of talvenik(6) name the program
# by the path the package installs it at: /usr/games is not on root's PATH.
#   recipes_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
status=0
for file in README.md man/talvenik.6.scd; do
  lines=$(grep -E "lock-command|blankerprg|TRAPALRM" "$source_dir/$file")
  while IFS= read -r line; do
    grep -q "talvenik" <<<"$line" || continue
    grep -q "/usr/games/talvenik" <<<"$line" || { echo "$file: '$line' lacks /usr/games/"; status=1; }
  done <<<"$lines"
done
exit $status
