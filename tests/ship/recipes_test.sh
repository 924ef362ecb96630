#!/usr/bin/env bash
# The recipes of the README and of talvenik(6): they name the program by the
# path the package installs it at (/usr/games is not on root's PATH), and
# both give the same lock recipes, line for line.
#   recipes_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
readme=$source_dir/README.md
manual=$source_dir/man/talvenik.6.scd
status=0
for file in "$readme" "$manual"; do
  lines=$(grep -E "lock-command|blankerprg|TRAPALRM" "$file")
  while IFS= read -r line; do
    grep -q "talvenik" <<<"$line" || continue
    grep -q "/usr/games/talvenik" <<<"$line" || { echo "$file: '$line' lacks /usr/games/"; status=1; }
  done <<<"$lines"
done

# README: the code blocks (four blanks in) of its section on the lock.
readme_recipes=$(awk '/^## /{inside = ($0 == "## As the terminal'"'"'s lock")}
  inside && /^    /{print substr($0, 5)}' "$readme")
# talvenik(6): the literal blocks of its section on the lock.
manual_recipes=$(awk '/^# /{inside = ($0 == "# AS THE TERMINAL'"'"'S LOCK")}
  inside && /^```/{block = !block; next} inside && block' "$manual")
if [ -z "$readme_recipes" ]; then
  echo "$readme: no lock recipe in its section 'As the terminal's lock'"
  status=1
fi
if [ "$readme_recipes" != "$manual_recipes" ]; then
  echo "the lock recipes of README.md and talvenik(6) differ:"
  diff <(printf '%s\n' "$readme_recipes") <(printf '%s\n' "$manual_recipes") || true
  status=1
fi
exit $status
