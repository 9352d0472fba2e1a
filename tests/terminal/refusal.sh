#!/usr/bin/env bash
# A name the page refuses: its message box is answered with Enter and the page stays, the name
# as typed; then the wizard is cancelled with Esc.
source "$(dirname "$0")/tmux.sh"

tmux_start 80 24 "'$RAIDWIZ' create; echo exit=\$?"
tmux_wait "Welcome to the Create Recovery Volume Wizard"
tmux_keys Enter
tmux_wait "[Recovery_0000"
tmux_keys End BSpace BSpace BSpace BSpace BSpace 'x#'
tmux_wait "[Recoveryx#"
tmux_keys Enter
tmux_wait "16 English alpha-numeric characters."
tmux_wait "[ OK ]"
# The cursor follows the focus (screen readers and braille displays read there): on OK.
cursor=$(rwtmux display-message -p -t t '#{cursor_flag} #{cursor_x} #{cursor_y}')
read -r shown x y <<<"$cursor"
[ "$shown" = 1 ] || fail "the cursor is hidden in the message box"
line=$(tmux_screen | sed -n "$((y + 1))p")
[ "$(LC_ALL=C.UTF-8 bash -c 'l=$1; printf %s "${l:$2:2}"' _ "$line" "$x")" = OK ] ||
  fail "the cursor is not on the OK button ($cursor)"
tmux_keys Enter
tmux_wait_gone "[ OK ]"
tmux_screen | grep -qF "[Recoveryx#" || fail "the name typed was lost"
tmux_screen | grep -qF "Confirm Volume Name" || fail "the page did not stay"
tmux_keys Escape
tmux_wait_end "exit=3"
tmux_history | grep -qF "result: -1" || fail "Esc did not cancel"
echo PASS
