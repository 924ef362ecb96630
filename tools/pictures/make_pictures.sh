#!/usr/bin/env bash
# Runs each saver at a fixed seed for a fixed number of steps and draws the
# screen it leaves (NAME.svg), and records a shorter run of it as an
# asciicast (NAME.cast) played at 150 steps a second.
#   make_pictures.sh SCREEN_SVG SCREEN_CAST SAVERS_DIR OUT_DIR
set -euo pipefail
screen_svg=$1 screen_cast=$2 savers=$3 out=$4
mkdir -p "$out"
while read -r program seed steps; do
  arguments=(--seed "$seed" --steps "$steps")
  "$savers/$program" "${arguments[@]}" </dev/null |
    "$screen_svg" "$program ${arguments[*]}" >"$out/$program.svg"
  arguments=(--seed "$seed" --steps 1000)
  "$savers/$program" "${arguments[@]}" </dev/null |
    "$screen_cast" "$program ${arguments[*]}" 150 >"$out/$program.cast"
done <<'LIST'
saver1 1234 30000
saver2 1234 30000
saver3 1234 3000
saver4 1234 8000
shadewalk 120000 8000
fillwalk 120000 30000
LIST
