#!/usr/bin/env bash
# Installs the build into a temporary prefix, checks that only the public
# headers went there and that the shared library exports exactly what they
# declare, and builds programs against both forms of the library there
# (consume.sh).
#   consumer_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../support/need_tool.sh"
build=$1 source=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
need_tool python3 python3
prefix=$work/prefix
status=0

cmake --install "$build" --prefix "$prefix" >/dev/null
# Only the public headers are installed, and the folder of the 1.0 forwarders
# puts no bare header name on a consumer's include path.
for internal in sys.hpp read_some.hpp services_state.hpp exit_response.hpp; do
  if [ -n "$(find "$prefix/include" -name "$internal")" ]; then
    echo "installed an internal header: $internal"
    exit 1
  fi
done
compat=$(cd "$prefix/include/talvenik/compat" && echo *)
[ "$compat" = "console dialogue" ] || { echo "include/talvenik/compat holds $compat"; exit 1; }

library=$(find "$prefix/lib" -maxdepth 2 -name libtalvenik-dialogue.so.1)
[ -n "$library" ] || { echo "no libtalvenik-dialogue.so.1 under $prefix/lib"; exit 1; }
# The library's inner routines stay hidden. The listing is taken whole
# first: a `grep -q` that stops reading a pipe early would fail it under
# pipefail.
exported=$(nm -DC --defined-only "$library")
if grep -q 'talvenik::host_path' <<<"$exported"; then
  echo "the shared library exports an inner routine, talvenik::host_path"
  status=1
fi
# Exactly what the installed headers declare is exported.
mapfile -t installed < <(find "$prefix/include" -name '*.hpp')
python3 "$source/tests/ship/dialogue_api.py" exports "$library" "${installed[@]}" || status=1

"$here/consume.sh" "$prefix" "$work/consume" || status=1
exit $status
