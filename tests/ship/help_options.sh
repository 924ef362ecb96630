# shellcheck shell=bash
# The options a program's --help lists (sourced by the tests here).
help_options() {
  "$1" --help | grep -oE '^ +(-[A-Za-z0-9], )?--[a-z0-9-]+' | tr ',' '\n' | tr -d ' ' | sort -u
}
