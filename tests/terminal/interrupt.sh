#!/usr/bin/env bash
# Ctrl-C on the recovery drive page is Cancel: the wizard returns -1, nothing is written, and
# the terminal's modes are as they were (stty -a before and after). SIGTERM on an open page
# cancels as well: the process ends by that signal with the terminal given back. Every other
# signal that ends the process (SIGSEGV, SIGQUIT, SIGUSR1) gives the terminal back before the
# process dies of it.
source "$(dirname "$0")/tmux.sh"

before=$("$RAIDWIZ" show)
tmux_start 80 24 "stty -a >'$WORK/before'; '$RAIDWIZ' create; echo exit=\$?; stty -a >'$WORK/after'; echo done"
tmux_wait "Welcome to the Create Recovery Volume Wizard"
tmux_keys Enter
tmux_wait "Confirm Volume Name"
tmux_keys Enter
tmux_wait "Select Recovery Drive"
tmux_keys C-c
tmux_wait_end "done"
tmux_history | grep -qF "result: -1" || fail "Ctrl-C did not cancel"
tmux_history | grep -qF "exit=3" || fail "raidwiz did not end as cancelled (3)"
# The full screen is gone: the shell's lines are on a plain terminal again.
tmux_screen | grep -qF "Cancel ]" && fail "the wizard's screen was left behind"
diff "$WORK/before" "$WORK/after" || fail "the terminal's modes changed"
[ "$("$RAIDWIZ" show)" = "$before" ] || fail "the machine changed"

tmux_stop
tmux_start 80 24 "stty -a >'$WORK/before'; sh -c 'echo \$\$ >\"$WORK/pid\"; exec \"$RAIDWIZ\" create'; echo exit=\$?; stty -a >'$WORK/after'; echo done"
tmux_wait "Welcome to the Create Recovery Volume Wizard"
tmux_keys Enter
tmux_wait "Confirm Volume Name"
kill -TERM "$(cat "$WORK/pid")"
tmux_wait_end "done"
tmux_history | grep -qF "exit=143" || fail "SIGTERM did not end raidwiz by its signal"
diff "$WORK/before" "$WORK/after" || fail "the terminal's modes changed after SIGTERM"
[ "$("$RAIDWIZ" show)" = "$before" ] || fail "the machine changed after SIGTERM"

# A signal that ends the process (a crash, SIGQUIT from Ctrl-\ or kill, SIGUSR1 no one
# handles): the terminal is given back first: its modes, the main screen, the cursor.
for sig in SEGV:139 QUIT:131 USR1:138; do
  tmux_stop
  tmux_start 80 24 "stty -a >'$WORK/before'; sh -c 'echo \$\$ >\"$WORK/pid\"; exec \"$RAIDWIZ\" create'; echo exit=\$?; stty -a >'$WORK/after'; echo done"
  tmux_wait "Welcome to the Create Recovery Volume Wizard"
  kill -"${sig%:*}" "$(cat "$WORK/pid")"
  tmux_wait_end "done"
  tmux_history | grep -qF "exit=${sig#*:}" || fail "SIG${sig%:*} did not end raidwiz by its signal"
  diff "$WORK/before" "$WORK/after" || fail "the terminal's modes changed after SIG${sig%:*}"
  tmux_screen | grep -qF "Cancel ]" && fail "the wizard's screen was left behind after SIG${sig%:*}"
  [ "$(rwtmux display-message -p -t t '#{alternate_on}')" = 0 ] ||
    fail "the alternate screen is still on after SIG${sig%:*}"
done
echo PASS
