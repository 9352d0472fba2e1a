#!/usr/bin/env bash
# On a dumb terminal (TERM=dumb) raidwiz picks the text front end: the page as lines wrapped to
# the width, items numbered from 1, and Ctrl-C at the prompt cancels the wizard.
source "$(dirname "$0")/tmux.sh"

tmux_start 80 24 "TERM=dumb '$RAIDWIZ' create; echo exit=\$?"
tmux_wait "[next] [cancel]"
tmux_screen | grep -qF "Welcome to the Create Recovery Volume Wizard" || fail "no page"
tmux_keys next Enter
tmux_wait "choose one:"
tmux_screen | grep -qF " * 1: Port 0:" || fail "items not numbered from 1"
tmux_history | awk 'length($0) > 80 { bad = 1 } END { exit bad }' || fail "a line is wider than 80"
tmux_keys C-c
tmux_wait_end "exit=3"
tmux_history | grep -qF "result: -1" || fail "Ctrl-C did not cancel"
[ -z "$("$RAIDWIZ" show | sed -n '/^Volumes/,$p' | grep -v -e '^Volumes' -e 'Name' -e '(none)')" ] ||
  fail "a volume was made"
echo PASS
