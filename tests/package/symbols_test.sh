#!/usr/bin/env bash
# The shared library exports exactly the symbols of
# debian/libtalvenik-dialogue1.symbols: none missing (the package build
# fails on those too) and none unlisted. A routine added to the library
# takes its line there, its demangled name (c++filt) with the version it
# first ships in followed by "~" (1.2.0~): dpkg counts a symbol listed at
# the very version being built as never released, and lets it go unseen.
#   symbols_test.sh LIBRARY SYMBOLS_FILE VERSION
set -euo pipefail
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../support/need_tool.sh"
need_tool dpkg-gensymbols dpkg-dev
library=$1 symbols=$2 version=$3
# Level 4: a symbol or library that appears fails as one that disappears.
dpkg-gensymbols -c4 -plibtalvenik-dialogue1 -v"$version" -e"$library" -I"$symbols" -O/dev/null
