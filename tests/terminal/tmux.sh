# Helpers of the terminal tests: raidwiz in a tmux pane of a fixed size on a private server of
# its own (so tests that run at the same time never meet), keys sent, the screen read back.
# Source it; call tmux_start first and rely on the EXIT trap to stop the server.
set -euo pipefail

TMUX_BASE="rwtest-$$-${RANDOM}"
TMUX_STARTS=0
TMUX_SOCKET="$TMUX_BASE-0"
TMUX_TIMEOUT=${TMUX_TIMEOUT:-10}

# The server's own settings, read when it starts: panes stay after their program ends, so that
# its last screen can be read.
rwtmux() { tmux -L "$TMUX_SOCKET" -f "$WORK/tmux.conf" "$@"; }

tmux_stop() { rwtmux kill-server 2>/dev/null || true; }

# A folder of the test's own with a fresh sample machine (machine.json) and a guard folder;
# RAIDWIZ is the program under test (the first argument of every test script).
RAIDWIZ=${1:?the raidwiz program}
WORK=$(mktemp -d /tmp/rwterm-XXXXXX)
cleanup() {
  tmux_stop
  rm -rf "$WORK"
}
trap cleanup EXIT
mkdir -p "$WORK/guard"
echo "set-option -g remain-on-exit on" >"$WORK/tmux.conf"
export RAIDWIZ_GUARD_DIR="$WORK/guard"
export VEXA_MACHINE="$WORK/machine.json"
export VEXA_JOURNAL="$WORK/journal.jsonl"
"$RAIDWIZ" reset >/dev/null

# tmux_start COLS ROWS COMMAND: the command runs in a shell in the pane (with TERM, LANG and
# the test's machine).
# Each start has a server of its own: a server told to stop can still hold its socket for a
# moment, and a new session asked of it then fails ("server exited unexpectedly").
tmux_start() {
  local cols=$1 rows=$2
  shift 2
  TMUX_STARTS=$((TMUX_STARTS + 1))
  TMUX_SOCKET="$TMUX_BASE-$TMUX_STARTS"
  rwtmux new-session -d -x "$cols" -y "$rows" -s t \
    "export TERM=screen RAIDWIZ_GUARD_DIR='$RAIDWIZ_GUARD_DIR' VEXA_MACHINE='$VEXA_MACHINE' VEXA_JOURNAL='$VEXA_JOURNAL' LANG=${TEST_LANG:-C.UTF-8}; unset LC_ALL LC_MESSAGES; $*"
}

tmux_keys() { rwtmux send-keys -t t "$@"; }
tmux_screen() { rwtmux capture-pane -p -t t; }
# The screen with the lines that scrolled off it.
tmux_history() { rwtmux capture-pane -p -S - -t t; }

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

# tmux_wait_end TEXT: until TEXT is on the screen or among the lines that scrolled off it (what
# the shell writes after raidwiz has ended).
tmux_wait_end() {
  local deadline=$((SECONDS + TMUX_TIMEOUT))
  while ! tmux_history | grep -qF -- "$1"; do
    if ((SECONDS >= deadline)); then
      echo "FAIL: the terminal never showed: $1" >&2
      tmux_history >&2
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

fail() {
  echo "FAIL: $*" >&2
  echo "---- screen:" >&2
  tmux_screen >&2 || true
  exit 1
}
