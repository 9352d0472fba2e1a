#!/usr/bin/env bash
# The console's screen over a Linux machine (the Linux backend over the md fixture trees of
# tests/linux): while an md array keeps the create wizard closed, the status line names it when
# the console opens and again after the wizard has refused; without an array the status line
# is empty and Create opens the wizard.
source "$(dirname "$0")/tmux.sh"
fixtures="$(cd "$(dirname "$0")/../linux/fixtures" && pwd)"
# Device nodes stand in as small empty files: libblkid reads them and finds nothing.
mkdir -p "$WORK/dev"
for node in sda sda1 sdb sdc md0; do head -c 4096 /dev/zero >"$WORK/dev/$node"; done

# console FIXTURE: raidwiz without a command, over that fixture, in a pane wide enough for the
# note on one line.
console() {
  local root="$fixtures/$1"
  tmux_start 200 30 "VEXA_SYSFS_ROOT='$root/sys' VEXA_PROC_ROOT='$root/proc' VEXA_ETC_ROOT='$root/etc' VEXA_UDEV_DATA='$root/udev' VEXA_DEV_ROOT='$WORK/dev' VEXA_STATE_DIR='$WORK/state' '$RAIDWIZ' --backend linux --install-dir '$(dirname "$RAIDWIZ")'; echo exit=\$?"
}
note="The Create Recovery Volume Wizard opens only while the system has no volume, and md arrays exist here: md0 (md0, raid1). It refuses even when drives are free."

console continuous
tmux_wait "> Create Recovery Volume"
tmux_wait "$note"
# Create: the wizard keeps its rule and its refusal; the status line names the array again
# instead of repeating the refusal.
tmux_keys Enter
tmux_wait "A recovery volume cannot be created"
tmux_wait "[ OK ]"
tmux_keys Enter
tmux_wait_gone "[ OK ]"
tmux_wait "> Create Recovery Volume"
tmux_screen | grep -qF "$note" || fail "the status line does not name the array after the refusal"
tmux_screen | grep -qF "A recovery volume cannot be created" && fail "the refusal's text stayed"
tmux_keys q
tmux_wait_end "exit=0"

# German: the console's own German text.
TEST_LANG=de_DE.UTF-8 console continuous
tmux_wait "solange das System kein Volume hat, und hier gibt es md-Arrays: md0 (md0, raid1)."
tmux_keys q
tmux_wait_end "exit=0"

# No array: nothing to say, and Create opens the wizard.
console no-md
tmux_wait "> Create Recovery Volume"
tmux_screen | grep -qF "md arrays" && fail "a note without an array"
tmux_keys Enter
tmux_wait "Welcome to the Create Recovery Volume Wizard"
tmux_keys Escape
tmux_wait "Cancelled."
tmux_keys q
tmux_wait_end "exit=0"
echo PASS
