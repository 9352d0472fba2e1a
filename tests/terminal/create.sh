#!/usr/bin/env bash
# A create run completed with the keyboard alone at 80x24; keys typed ahead of the first paint
# and several in one write are all taken; the machine file has the volume afterwards.
source "$(dirname "$0")/tmux.sh"

tmux_start 80 24 "sleep 0.3; '$RAIDWIZ' create; echo exit=\$?"
# Typed ahead: Enter before raidwiz has even started.
tmux_keys Enter
tmux_wait "Confirm Volume Name and Select Master Drive"
# Several keys in one write: the name replaced, then Next.
tmux_keys End BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace Data7
tmux_wait "[Data7 "
tmux_keys Enter
tmux_wait "Select Recovery Drive"
tmux_keys Enter
tmux_wait "Select Update Policy"
# The second update policy by arrow, then on through the completion page.
tmux_keys Down
tmux_wait "( ) Continuous"
tmux_keys Enter
tmux_wait "Completing the Create Recovery Volume Wizard"
tmux_keys Enter
tmux_wait_end "exit=0"
tmux_history | grep -qF "result: 12325" || fail "no result line"
"$RAIDWIZ" show | grep -E "^  Data7 +recovery +normal .* on request" >/dev/null ||
  { "$RAIDWIZ" show; fail "the machine has no volume Data7 on request"; }
echo PASS
