# Shared by the real-terminal tests: a tmux server of the test's own (its own socket, so no
# other tmux is touched) running one session, and a wait for text on its screen.
# Before sourcing, set `session` to the session's name. Defines tm, screen, wait_for, expect,
# await_file, the column helpers and the temporary directory $work, all removed at exit.
command -v tmux >/dev/null 2>&1 || { echo "tmux is not installed"; exit 77; }

work=$(mktemp -d)
socket="$session-test-$$"
tm() { tmux -u -L "$socket" -f /dev/null "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

screen() { tm capture-pane -p -t "$session"; }

# wait_for TENTHS MESSAGE CHECK...: runs CHECK every tenth of a second until it succeeds;
# after TENTHS tries says MESSAGE, shows the screen and ends the test.
wait_for() {
  limit=$1 message=$2
  shift 2
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    if [ "$tries" -gt "$limit" ]; then
      echo "$message"
      screen
      exit 1
    fi
    sleep 0.1
  done
}

shows() { screen | grep -q "$1" -- "$2"; }

# Waits (up to 30 s) until the screen shows the text (a grep option may come first).
expect() {
  mode=-F
  case $1 in -*) mode=$1; shift ;; esac
  wait_for 300 "the screen never showed: $1" shows "$mode" "$1"
}

# Waits (up to 60 s) until the file exists and is not empty.
await_file() { wait_for 600 "$2" test -s "$1"; }

# The terminal cells a text takes: its characters less the Thai vowel and tone marks, which
# the terminal keeps in the cell of the letter before them.
cells() {
  printf '%s' "$1" | LC_ALL=C sed 's/\xe0\xb8[\xb1\xb4-\xba]//g; s/\xe0\xb9[\x87-\x8e]//g' |
    LC_ALL=C tr -d '\200-\277' | wc -c
}

# column_of LINE TEXT: the terminal column (from 1) at which TEXT first stands on a screen
# line; last_column_of: where it stands last.
column_of() { echo $(($(cells "${1%%"$2"*}") + 1)); }
last_column_of() { echo $(($(cells "${1%"$2"*}") + 1)); }

# expect_column LINE TEXT COLUMN: TEXT stands at that column on the line, or the test ends.
expect_column() {
  at=$(column_of "$1" "$2")
  [ "$at" = "$3" ] || { echo "\"$2\" stands at column $at instead of $3: $1"; exit 1; }
}
