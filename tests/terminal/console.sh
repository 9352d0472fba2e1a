#!/usr/bin/env bash
# raidwiz without a command in a terminal: the console's table and its actions; a wizard run
# from it returns to it with its result, and q leaves it.
source "$(dirname "$0")/tmux.sh"

tmux_start 80 24 "'$RAIDWIZ'; echo exit=\$?"
tmux_wait "Create a recovery volume"
tmux_screen | grep -qE "Port 0 .* WDC WD5000AAKS-00V1A0" || fail "the drive table is missing"
tmux_keys Enter
tmux_wait "Welcome to the Create Recovery Volume Wizard"
tmux_keys Escape
tmux_wait "Create: result -1"
tmux_keys q
tmux_wait_end "exit=0"
echo PASS
