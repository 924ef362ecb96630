#!/usr/bin/env bash
# Loads the zsh and fish completions in their shells: fish completes an
# option, zsh reads the function and finds it for every program.
#   other_shells_test.sh COMPLETIONS_DIR
set -euo pipefail
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../support/need_tool.sh"
dir=$1
missing=
if command -v fish >/dev/null; then
  got=$(fish --no-config -c "source '$dir/fish/saver1.fish'; complete -C 'saver1 --r'" | cut -f1)
  [ "$got" = --rate ] || { echo "fish offers '$got' for 'saver1 --r', expected --rate"; exit 1; }
  got=$(fish --no-config -c "source '$dir/fish/talvenik.fish'; complete -C 'talvenik shade'" | cut -f1)
  [ "$got" = shadewalk ] || { echo "fish offers '$got' for 'talvenik shade', expected shadewalk"; exit 1; }
  got=$(fish --no-config -c "source '$dir/fish/talvenik.fish'; complete -C 'talvenik saver1 shade'" | cut -f1)
  [ -z "$got" ] || { echo "fish offers '$got' for 'talvenik saver1 shade', expected nothing"; exit 1; }
  got=$(fish --no-config -c "source '$dir/fish/saver1.fish'; complete -C 'saver1 --color=n'" | cut -f1)
  [ "$got" = --color=never ] || { echo "fish offers '$got' for 'saver1 --color=n', expected --color=never"; exit 1; }
else
  missing=fish
fi
if command -v zsh >/dev/null; then
  zsh -n "$dir/zsh/_talvenik"
  got=$(zsh -fc "fpath=('$dir/zsh' \$fpath); autoload -U compinit; compinit -D; print \${_comps[fillwalk]}")
  [ "$got" = _talvenik ] || { echo "zsh completes fillwalk with '$got', expected _talvenik"; exit 1; }
  got=$(zsh -fc "fpath=('$dir/zsh' \$fpath); autoload -U compinit; compinit -D; print \${_comps[talvenik]}")
  [ "$got" = _talvenik ] || { echo "zsh completes talvenik with '$got', expected _talvenik"; exit 1; }
else
  missing="${missing:+$missing, }zsh"
fi
# Each shell that is there was checked; name the ones that are not.
[ -z "$missing" ] || missing_tool "$missing" "$missing"
