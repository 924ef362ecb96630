#!/usr/bin/env bash
# The pictures and recordings in docs/pictures are what the savers draw today,
# one of each for every saver of the roster and no others.
#   pictures_test.sh LISTS SCREEN_SVG SCREEN_CAST SAVERS_DIR SOURCE_DIR
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$5/tools/pictures/make_pictures.sh" "$1" "$2" "$3" "$4" "$work"
if ! diff -r "$5/docs/pictures" "$work" >/dev/null; then
  diff -rq "$5/docs/pictures" "$work" || true
  echo "docs/pictures differs from what the savers draw now; remake them with"
  echo "  cmake --build build/test --target pictures"
  exit 1
fi
