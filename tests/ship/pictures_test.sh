#!/usr/bin/env bash
# The pictures and recordings in docs/pictures are what the savers and the
# themes draw today, one of each as `talvenik_lists pictures` lists them and
# no others.
#   pictures_test.sh LISTS SCREEN_SVG SCREEN_CAST SAVERS_DIR FRONT_DOOR SOURCE_DIR
set -euo pipefail
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../support/need_tool.sh"
need_tool faketime faketime
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$6/tools/pictures/make_pictures.sh" "$1" "$2" "$3" "$4" "$5" "$work"
if ! diff -r "$6/docs/pictures" "$work" >/dev/null; then
  diff -rq "$6/docs/pictures" "$work" || true
  echo "docs/pictures differs from what the savers and the themes draw now; remake them with"
  echo "  cmake --build build/test --target pictures"
  exit 1
fi
