#!/usr/bin/env bash
# Runs each saver at a fixed seed for a fixed number of steps and draws the
# screen it leaves.
#   make_pictures.sh SCREEN_SVG SAVERS_DIR OUT_DIR
set -euo pipefail
screen_svg=$1 savers=$2 out=$3
mkdir -p "$out"
while read -r program arguments; do
  "$savers/$program" $arguments </dev/null | "$screen_svg" "$program $arguments" >"$out/$program.svg"
done <<'LIST'
saver1 --seed 1234 --steps 30000
saver2 --seed 1234 --steps 30000
saver3 --seed 1234 --steps 3000
saver4 --seed 1234 --steps 8000
shadewalk --seed 120000 --steps 8000
fillwalk --seed 120000 --steps 30000
LIST
