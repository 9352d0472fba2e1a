# Helpers of the terminal tests: raidwiz in a tmux pane of a fixed size on a private server of
# its own (so tests that run at the same time never meet), keys sent, the screen read back.
# Source it; call tmux_start first and rely on the EXIT trap to stop the server.
set -euo pipefail

TMUX_SOCKET="rwtest-$$-${RANDOM}"
TMUX_TIMEOUT=${TMUX_TIMEOUT:-10}

rwtmux() { tmux -L "$TMUX_SOCKET" -f /dev/null "$@"; }

tmux_stop() { rwtmux kill-server 2>/dev/null || true; }
trap tmux_stop EXIT

# tmux_start COLS ROWS COMMAND...: the command runs in a shell in the pane; the pane stays
# after it ends so that its last screen can be read.
tmux_start() {
  local cols=$1 rows=$2
  shift 2
  rwtmux new-session -d -x "$cols" -y "$rows" -s t "$*"
  rwtmux set-option -t t remain-on-exit on >/dev/null
}

tmux_keys() { rwtmux send-keys -t t "$@"; }
tmux_screen() { rwtmux capture-pane -p -t t; }

# tmux_wait TEXT: until the screen shows TEXT (a fixed string), at most TMUX_TIMEOUT seconds.
tmux_wait() {
  local deadline=$((SECONDS + TMUX_TIMEOUT))
  while ! tmux_screen | grep -qF -- "$1"; do
    if ((SECONDS >= deadline)); then
      echo "FAIL: the screen never showed: $1" >&2
      echo "---- screen:" >&2
      tmux_screen >&2
      exit 1
    fi
    sleep 0.05
  done
}

# tmux_wait_gone TEXT: until the screen no longer shows TEXT.
tmux_wait_gone() {
  local deadline=$((SECONDS + TMUX_TIMEOUT))
  while tmux_screen | grep -qF -- "$1"; do
    if ((SECONDS >= deadline)); then
      echo "FAIL: the screen kept showing: $1" >&2
      tmux_screen >&2
      exit 1
    fi
    sleep 0.05
  done
}

# tmux_wait_exit: until the command in the pane has ended; prints its exit status.
tmux_wait_exit() {
  local deadline=$((SECONDS + TMUX_TIMEOUT))
  while [ "$(rwtmux display-message -p -t t '#{pane_dead}')" != 1 ]; do
    if ((SECONDS >= deadline)); then
      echo "FAIL: the program did not end" >&2
      tmux_screen >&2
      exit 1
    fi
    sleep 0.05
  done
  rwtmux display-message -p -t t '#{pane_dead_status}'
}

fail() {
  echo "FAIL: $*" >&2
  echo "---- screen:" >&2
  tmux_screen >&2 || true
  exit 1
}
