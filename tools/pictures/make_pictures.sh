#!/usr/bin/env bash
# Runs each saver at the seed and for the steps its roster row gives its
# picture and draws the screen it leaves (NAME.svg), and records a shorter
# run of it as an asciicast (NAME.cast) played at 150 steps a second.
#   make_pictures.sh LISTS SCREEN_SVG SCREEN_CAST SAVERS_DIR OUT_DIR
set -euo pipefail
lists=$1 screen_svg=$2 screen_cast=$3 savers=$4 out=$5
mkdir -p "$out"
pictures=$("$lists" pictures)
while read -r program seed steps; do
  arguments=(--seed "$seed" --steps "$steps")
  "$savers/$program" "${arguments[@]}" </dev/null |
    "$screen_svg" "$program ${arguments[*]}" >"$out/$program.svg"
  arguments=(--seed "$seed" --steps 1000)
  "$savers/$program" "${arguments[@]}" </dev/null |
    "$screen_cast" "$program ${arguments[*]}" 150 >"$out/$program.cast"
done <<<"$pictures"
