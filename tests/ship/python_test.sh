#!/bin/sh
# Runs a Python test script, skipping with a message where python3 is
# missing (failing instead under CI).
#   python_test.sh SCRIPT ARGUMENTS...
command -v python3 >/dev/null || {
  echo "python3 not found (Debian: python3)"
  [ -n "${CI:-}" ] && exit 1
  exit 77
}
exec python3 "$@"
