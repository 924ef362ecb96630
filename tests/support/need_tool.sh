# shellcheck shell=sh
# Sourced by the shell tests. need_tool COMMAND PACKAGE: where COMMAND is
# missing, the test skips (status 77) with a message naming the Debian
# package; with CI set it fails instead, so that a green CI run means every
# check ran.
missing_tool() {  # what, package
  if [ -n "${CI:-}" ]; then
    echo "$1 not found (Debian: $2), and CI is set: failing instead of skipping"
    exit 1
  fi
  echo "$1 not found (Debian: $2): skipped"
  exit 77
}
need_tool() {  # command, package
  command -v "$1" >/dev/null || missing_tool "$1" "$2"
}
