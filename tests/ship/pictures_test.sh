#!/usr/bin/env bash
# The pictures and recordings in docs/pictures are what the savers draw today.
#   pictures_test.sh SCREEN_SVG SCREEN_CAST SAVERS_DIR SOURCE_DIR
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$4/tools/pictures/make_pictures.sh" "$1" "$2" "$3" "$work"
if ! diff -r "$4/docs/pictures" "$work" >/dev/null; then
  diff -rq "$4/docs/pictures" "$work" || true
  echo "docs/pictures differs from what the savers draw now; remake them with"
  echo "  cmake --build build/test --target pictures"
  exit 1
fi
