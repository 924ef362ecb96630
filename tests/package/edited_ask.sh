#!/usr/bin/env bash
# The example questionnaire built against the installed library, as a user
# types at it in a tmux pane: its one call to terminal_line_editing gives it
# the editing keys and a history of its answers, kept in its file.
#   edited_ask.sh LABEL ASK
set -euo pipefail
# shellcheck source=tests/support/need_tool.sh
. "$(dirname "$0")/../support/need_tool.sh"
need_tool tmux tmux
label=$1 ask=$2
work=$(mktemp -d)
mkdir "$work/config"
socket=talvenik-edited-ask-$$
in_tmux() { env -u TMUX TERM=xterm LANG=C.UTF-8 tmux -u -L "$socket" -f /dev/null "$@"; }
trap 'in_tmux kill-server 2>/dev/null || true; rm -rf "$work"' EXIT

# Waits until the pane shows TEXT, a fixed string, for ten seconds at most.
shows() {
  local screen
  for _ in $(seq 200); do
    screen=$(in_tmux capture-pane -p -t main)
    [[ $screen == *"$1"* ]] && return 0
    sleep 0.05
  done
  echo "$label: ask never showed \"$1\":"
  echo "$screen"
  return 1
}
keys() { in_tmux send-keys -t main "$@"; }

# shellcheck disable=SC2016 # the inner shell expands $0 and $?
in_tmux new-session -d -s main -x 80 -y 24 -c "$work" env XDG_CONFIG_HOME="$work/config" \
  HOME="$work" LD_LIBRARY_PATH="${LD_LIBRARY_PATH:-}" \
  /bin/sh -c '"$0"; echo "ask ended $?"; sleep 60' "$ask"
shows '<Y>/N =>'
keys Enter
shows '<nobody> =>'
keys -l ab
keys Left
keys -l X
shows '<nobody> => aXb'
keys Enter
shows 'not shown'
keys Enter
shows '<BLUE> =>'
keys Up
shows '<BLUE> => aXb'
keys Enter
shows 'INPUT file =>'
keys Enter
shows 'ask ended 0'
shows 'Favourite colour: AXB'
history=$work/config/talvenik/ask.history
grep -qx 'a aXb' "$history" ||
  { echo "$label: ask kept no history of its answers: $(cat "$history" 2>&1)"; exit 1; }
