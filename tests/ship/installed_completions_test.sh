#!/usr/bin/env bash
# Installs the build under its prefix, /usr or /usr/local, into a temporary
# root (DESTDIR), and checks that bash, zsh and fish each find the
# completion of every program there with their stock search path, each
# folder of it looked for inside the root: bash-completion's and fish's the
# XDG data folders (by default /usr/local/share and /usr/share; fish, with
# XDG_DATA_DIRS unset, looks under /usr/share only), zsh's its fpath.
#   installed_completions_test.sh BUILD_DIR PROGRAM...
set -euo pipefail
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../support/need_tool.sh"
build=$1
shift
programs=("$@")
bash_completion=/usr/share/bash-completion/bash_completion
[ -f "$bash_completion" ] || missing_tool bash-completion bash-completion
need_tool zsh zsh
need_tool fish fish
prefix=$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")
case $prefix in
/usr | /usr/local) ;;
*)
  echo "the build's prefix, $prefix, is none the shells search: nothing to check"
  exit 77
  ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
DESTDIR=$root cmake --install "$build" >/dev/null
# No completion of the user's own, wherever the test runs.
export HOME=$work/home XDG_DATA_HOME=$work/home/.local/share XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"
xdg_data_dirs=$root/usr/local/share:$root/usr/share
status=0
fail() { echo "$*"; status=1; }

for program in "${programs[@]}"; do
  got=$(XDG_DATA_DIRS=$xdg_data_dirs bash -c '. "$1"; __load_completion "$2" && complete -p "$2"' \
    sh "$bash_completion" "$program") || true
  [[ $got == "complete -F _talvenik_"*" $program" ]] ||
    fail "bash-completion does not find the completion of $program under $prefix (it says '$got')"

  # The folders of zsh's stock fpath inside the root come first: the file
  # found there is the one installed.
  got=$(root=$root program=$program zsh -fc 'fpath=("${fpath[@]/#/$root}" $fpath)
    autoload -U compinit; compinit -D
    found=($^fpath/_talvenik(N)); print -r -- ${_comps[$program]} $found[1]')
  [[ $got == "_talvenik $root$prefix/share/zsh/"*/_talvenik ]] ||
    fail "zsh's stock fpath does not find the completion of $program under $prefix (it says '$got')"

  # shellcheck disable=SC2016  # fish's variables, for fish to expand
  got=$(XDG_DATA_DIRS=$xdg_data_dirs fish -c 'for folder in $fish_complete_path
      if test -f $folder/$argv[1].fish; echo $folder; break; end
    end' "$program")
  [[ $got == "$root$prefix/share/fish/"* ]] ||
    fail "fish does not find the completion of $program under $prefix (it says '$got')"
done
# fish completes a command it finds on the PATH.
bindir=$(sed -n 's/^CMAKE_INSTALL_BINDIR:PATH=//p' "$build/CMakeCache.txt")
[[ $bindir == /* ]] || bindir=$prefix/$bindir
got=$(PATH=$root$bindir:$PATH XDG_DATA_DIRS=$xdg_data_dirs fish -c 'complete -C "saver1 --r"' | cut -f1)
[ "$got" = --rate ] || fail "fish offers '$got' for 'saver1 --r' from the installed completion"

[ $status = 0 ] && echo "bash, zsh and fish find the completions installed under $prefix"
exit $status
