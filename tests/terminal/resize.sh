#!/usr/bin/env bash
# SIGWINCH lays the sheet out again: centred in 120x40 after 80x24, and at 60x20 the line that
# says the terminal is too small, with the focused control still in view.
source "$(dirname "$0")/tmux.sh"

tmux_start 80 24 "'$RAIDWIZ' create; echo exit=\$?"
tmux_wait "Welcome to the Create Recovery Volume Wizard"
tmux_screen | head -1 | grep -q "^ ┌─" || fail "not centred at 80x24"
rwtmux resize-window -t t -x 120 -y 40
# (120 - 77) / 2 = 21 blanks before the frame, (39 - 23) / 2 = 8 rows above it.
tmux_wait "                     ┌──"
[ "$(tmux_screen | grep -n '┌──' | cut -d: -f1)" = 9 ] || fail "not centred at 120x40"
rwtmux resize-window -t t -x 60 -y 20
tmux_wait "smaller than the wizard"
tmux_screen | grep -qF "Next >" || fail "the focused button is out of view"
rwtmux resize-window -t t -x 80 -y 24
tmux_wait_gone "smaller than the wizard"
tmux_keys Escape
tmux_wait_end "exit=3"
echo PASS
