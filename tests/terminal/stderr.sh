#!/usr/bin/env bash
# What is written to standard error while the full screen is up (here the driver's line for a
# Finish refused because the machine file is read-only) is held: the screen's rows stay clean
# while it shows, and the line comes out on the terminal once, after the screen is left, also
# when SIGTERM or a signal that ends the process (SIGUSR1) takes the screen down. Standard error
# redirected to a file gets the line at once, as without the screen, and the terminal never
# shows it.
source "$(dirname "$0")/tmux.sh"

LINE="vexa: cannot write $VEXA_MACHINE: it is read-only (mode 0444)"

# on_failure_box COMMAND [console]: a create run of COMMAND (or from the console's screen that
# COMMAND shows) taken to Finish with the machine file made read-only just before, until the
# box that says it failed shows.
on_failure_box() {
  chmod 0644 "$VEXA_MACHINE"
  "$RAIDWIZ" reset >/dev/null
  tmux_stop
  tmux_start 80 24 "$1; echo exit=\$?; echo done"
  if [ "${2:-}" = console ]; then
    tmux_wait "> Create Recovery Volume"
    tmux_keys Enter
  fi
  tmux_wait "Welcome to the Create Recovery Volume Wizard"
  tmux_keys Enter
  tmux_wait "Confirm Volume Name"
  tmux_keys Enter
  tmux_wait "Select Recovery Drive"
  tmux_keys Enter
  tmux_wait "Select Update Policy"
  tmux_keys Enter
  tmux_wait "Completing the Create Recovery Volume Wizard"
  chmod 0444 "$VEXA_MACHINE"
  tmux_keys Enter
  tmux_wait "Creation of recovery volume failed."
  # The box shows the driver's reason itself; the screen around it is untouched.
  tmux_wait "cannot write $VEXA_MACHINE: it is read-only"
  tmux_screen | grep -qF "vexa:" && fail "standard error was written over the screen"
  [ "$(tmux_screen | tail -n 1 | sed 's/ *$//')" = "Enter: OK  Esc: OK" ] ||
    fail "the key line is not the screen's last row"
  tmux_screen | grep -qF "[ Cancel ]" || fail "the sheet under the box was spoilt"
}

# once TEXT: TEXT is on exactly one line of what the terminal showed.
once() {
  local n
  n=$(tmux_history | grep -cF -- "$1" || true)
  [ "$n" = 1 ] || { tmux_history >&2; fail "the terminal showed '$1' $n times, not once"; }
}

# Left as the user leaves it: OK, then the line on the terminal before the result.
on_failure_box "'$RAIDWIZ' create"
tmux_keys Enter
tmux_wait_end "done"
once "$LINE"
once "exit=5"
tmux_history | grep -A1 -F -- "$LINE" | tail -n 1 | grep -qF "result: " ||
  fail "the held line did not come right before the result line"

# Taken down by a signal while the box shows: the terminal is given back and the line is on it.
for sig in TERM:143 USR1:138; do
  on_failure_box "sh -c 'echo \$\$ >\"$WORK/pid\"; exec \"$RAIDWIZ\" create'"
  kill -"${sig%:*}" "$(cat "$WORK/pid")"
  tmux_wait_end "done"
  once "exit=${sig#*:}"
  once "$LINE"
  [ "$(rwtmux display-message -p -t t '#{alternate_on}')" = 0 ] ||
    fail "the alternate screen is still on after SIG${sig%:*}"
done

# The console's screen: the line is held while the console shows, after the wizard too, and
# comes out once the console is left.
on_failure_box "'$RAIDWIZ' --install-dir '$(dirname "$RAIDWIZ")'" console
tmux_keys Enter
tmux_wait "> Create Recovery Volume"
tmux_screen | grep -qF "vexa:" && fail "standard error was written over the console's screen"
tmux_keys q
tmux_wait_end "done"
once "exit=0"
once "$LINE"

# Standard error redirected: the file has the line while the screen is still up; the terminal
# never shows it.
on_failure_box "'$RAIDWIZ' create 2>'$WORK/err'"
[ "$(cat "$WORK/err")" = "$LINE" ] || fail "standard error's file has: $(cat "$WORK/err")"
tmux_keys Enter
tmux_wait_end "done"
tmux_history | grep -qF "vexa:" && fail "the terminal showed a line written to the file"
[ "$(cat "$WORK/err")" = "$LINE" ] || fail "standard error's file has: $(cat "$WORK/err")"
echo PASS
