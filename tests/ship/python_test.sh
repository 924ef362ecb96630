#!/bin/sh
# Runs a Python test script; where python3 is missing it skips, naming the
# package (fails under CI).
#   python_test.sh SCRIPT ARGUMENTS...
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../support/need_tool.sh"
need_tool python3 python3
exec python3 "$@"
