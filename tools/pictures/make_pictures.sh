#!/usr/bin/env bash
# Draws docs/pictures from real runs, as `talvenik_lists pictures` lists
# them (its fields between tabs): each saver at the seed and for the steps
# its roster row gives its picture, the screen it leaves (NAME.svg) and a
# shorter run as an asciicast (NAME.cast) played at 150 steps a second; and
# talvenik in each theme (theme-NAME.svg), in 24-bit colour, its clock at
# a fixed time of day.
#   make_pictures.sh LISTS SCREEN_SVG SCREEN_CAST SAVERS_DIR FRONT_DOOR OUT_DIR
set -euo pipefail
lists=$1 screen_svg=$2 screen_cast=$3 savers=$4 front_door=$5 out=$6
command -v faketime >/dev/null ||
  { echo "make_pictures.sh: the themes' pictures need faketime (Debian: faketime)" >&2; exit 1; }
mkdir -p "$out"
pictures=$("$lists" pictures)
while IFS=$'\t' read -r -a fields; do
  case ${fields[0]} in
    saver)
      program=${fields[1]} seed=${fields[2]} steps=${fields[3]}
      arguments=(--seed "$seed" --steps "$steps")
      "$savers/$program" "${arguments[@]}" </dev/null |
        "$screen_svg" "$program ${arguments[*]}" >"$out/$program.svg"
      arguments=(--seed "$seed" --steps 1000)
      "$savers/$program" "${arguments[@]}" </dev/null |
        "$screen_cast" "$program ${arguments[*]}" 150 >"$out/$program.cast"
      ;;
    front)
      name=${fields[1]}
      arguments=("${fields[@]:2}")
      title=talvenik
      for argument in "${arguments[@]}"; do
        [[ $argument == *" "* ]] && argument="'$argument'"
        title+=" $argument"
      done
      # Over a pipe, at once: the colours and the glyphs asked for, as fast as
      # it goes.
      env TZ=UTC LANG=C.UTF-8 COLORTERM=truecolor faketime -f '@2027-01-05 14:03:00' \
        "$front_door" "${arguments[@]}" --color=always --rate 1000000000 </dev/null |
        "$screen_svg" "$title" >"$out/$name.svg"
      ;;
  esac
done <<<"$pictures"
