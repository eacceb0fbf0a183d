# Shared by the real-terminal tests: a tmux server of the test's own (its own socket, so no
# other tmux is touched) running one session, and a wait for text on its screen.
# Before sourcing, set `session` to the session's name. Defines tm, screen, expect and the
# temporary directory $work, all removed at exit.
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

# Waits (up to 30 s) until the screen shows the text (a grep option may come first).
expect() {
  mode=-F
  case $1 in -*) mode=$1; shift ;; esac
  tries=0
  while ! screen | grep -q "$mode" -- "$1"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ]; then
      echo "the screen never showed: $1"
      screen
      exit 1
    fi
    sleep 0.1
  done
}

# Waits (up to 60 s) until the file exists and is not empty.
await_file() {
  tries=0
  while [ ! -s "$1" ]; do
    tries=$((tries + 1))
    if [ "$tries" -gt 600 ]; then
      echo "$2"
      screen
      exit 1
    fi
    sleep 0.1
  done
}
