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

# A TERM this system has no terminfo entry for (as xterm-kitty, alacritty or foot can be): the
# line prompt too, and one line on standard error that says why.
for term in xterm-kitty no-such-terminal; do
  tmux_stop
  tmux_start 80 24 "TERM=$term '$RAIDWIZ' create 2>'$WORK/err'; echo exit=\$?"
  tmux_wait "[next] [cancel]"
  tmux_keys cancel Enter
  tmux_wait_end "exit=3"
  [ "$(wc -l <"$WORK/err")" = 1 ] && grep -qF "TERM=$term has no terminfo entry" "$WORK/err" ||
    { cat "$WORK/err"; fail "TERM=$term: not one line on standard error that says why"; }
done
# Asked for by name, the full-screen front end says why it cannot run: a usage error.
tmux_stop
tmux_start 80 24 "TERM=xterm-kitty '$RAIDWIZ' --ui terminal create; echo exit=\$?"
tmux_wait_end "exit=2"
tmux_history | grep -qF "no terminfo entry for TERM=xterm-kitty" || fail "--ui terminal did not say why"
echo PASS
