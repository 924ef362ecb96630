#!/usr/bin/env bash
# README.md names the savers of the roster, in its order, in the table of
# the programs, shows every picture of docs/pictures (each saver's that has
# one, each theme's), and every option it names is one that talvenik's
# --help lists.
#   readme_test.sh README FRONT_DOOR LISTS SAVER...
set -euo pipefail
readme=$1 front_door=$2 lists=$3
shift 3
# shellcheck source=tests/ship/help_options.sh
source "$(dirname "$0")/help_options.sh"
status=0
# shellcheck disable=SC2016  # Markdown's backticks, not the shell's
listed=$(sed -n '/^## The programs/,/^## /p' "$readme" | grep -oE '^\| `[^`]+` \|' |
  tr -d '|` ' | paste -sd' ')
if [ "$listed" != "$*" ]; then
  echo "README.md's table of the programs lists '$listed'; the roster has '$*'"
  status=1
fi
for picture in $("$lists" pictures | cut -f2); do
  grep -q "(docs/pictures/$picture.svg)" "$readme" ||
    { echo "README.md shows no picture $picture"; status=1; }
done
options=$(help_options "$front_door")
while read -r option; do
  # cmake's, pkg-config's, apt's and dpkg-buildpackage's, in the set-up and
  # install commands
  case $option in
  --build | --install | --preset | --workflow | --target | --prefix | --cflags | --libs) continue ;;
  --reinstall | --build-profiles) continue ;;
  esac
  grep -qx -- "$option" <<<"$options" ||
    { echo "README.md names $option, which talvenik --help does not list"; status=1; }
done < <(grep -oE -- '(^|[^a-z-])--[a-z][a-z0-9-]*' "$readme" | grep -oE -- '--[a-z0-9-]+' | sort -u)
exit $status
