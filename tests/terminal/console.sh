#!/usr/bin/env bash
# raidwiz without a command in a terminal: the console's table and its actions. A wizard run
# from it returns with its outcome in words; the machine is read again before a wizard opens,
# so a volume renamed or converted from another shell meanwhile is refused with the reason;
# Update Volume shows a progress bar and cancels (a cancel not carried out is said); Show Volume
# Creation Progress follows a volume's first synchronisation; q leaves.
source "$(dirname "$0")/tmux.sh"
examples="$(dirname "$0")/../../examples"

# A continuous recovery volume Recovery_0000, updates that take a few seconds.
"$RAIDWIZ" --script "$examples/create.script" create >/dev/null
sed -i 's/"maxVolumes": 2,/"maxVolumes": 2, "updateMbPerSecond": 40000,/' "$VEXA_MACHINE"

tmux_start 80 24 "'$RAIDWIZ' --install-dir '$(dirname "$RAIDWIZ")'; echo exit=\$?"
tmux_wait "Modify Volume: Recovery_0000"
tmux_screen | grep -qE "Port 0 +System hard drive +465.7 GB +Normal +Master" ||
  fail "the drive table is missing"
tmux_screen | grep -qF "Update Volume:" && fail "Update Volume offered on a continuous volume"
# The console's screen takes no clicks, so it leaves the mouse to the terminal (its selection).
[ "$(rwtmux display-message -p -t t '#{mouse_standard_flag}#{mouse_any_flag}')" = 00 ] ||
  fail "the console's screen captures the mouse"

# Create with a volume on the machine: the wizard refuses; the status line says why.
tmux_keys Enter
tmux_wait "[ OK ]"
tmux_keys Enter
tmux_wait "A recovery volume cannot be created"
tmux_screen | grep -qF "result" && fail "the status line shows a bare result"

# Renamed (and switched to updates on request) from another shell: the old name is refused.
"$RAIDWIZ" --script "$examples/modify.script" modify Recovery_0000 >/dev/null
tmux_keys Down Enter
tmux_wait "There is no volume named Recovery_0000."
tmux_wait "Update Volume: Backup"
tmux_screen | grep -qF "Modify Volume: Recovery_0000" && fail "the old name is still offered"

# Update Volume: the bar follows the copy; the cancel action stops it.
tmux_wait "> Create Recovery Volume"
tmux_keys Down Down Down
tmux_wait "> Update Volume: Backup"
tmux_keys Enter
tmux_wait "Updating the recovery drive of Backup..."
tmux_wait "%"
tmux_screen | grep -qE "\[[█░]{20}\] [0-9]+%" || fail "no progress bar"
grep -qF '"update"' "$VEXA_MACHINE" || fail "the update was not started"
# The highlight goes to the first action on the volume: the cancel. A cancel the driver does not
# carry out (the machine file cannot be written) is said and the copy followed on; the next one
# stops it.
tmux_wait "> Cancel the update: Backup"
chmod 0444 "$VEXA_MACHINE"
tmux_keys Enter
tmux_wait "The update of Backup could not be cancelled"
chmod 0644 "$VEXA_MACHINE"
grep -qF '"update"' "$VEXA_MACHINE" || fail "the update ended at a cancel that failed"
tmux_wait "> Cancel the update: Backup"
tmux_keys Enter
tmux_wait "The update of Backup was cancelled."
grep -qF '"update"' "$VEXA_MACHINE" && fail "the update is still recorded"

# A wizard completed from the console: its outcome in words.
tmux_wait "> Modify Volume: Backup"
tmux_keys Down
tmux_wait "> Convert to RAID 1: Backup"
tmux_keys Enter
tmux_wait "Welcome to the Convert Recovery Volume Wizard"
tmux_keys Enter
tmux_wait_gone "Welcome to the Convert Recovery Volume Wizard"
tmux_keys Enter
tmux_wait "[ Finish ]"
tmux_keys Enter
tmux_wait "The volume Backup was converted to RAID 1."

# Converted back from another shell: the console's offer is of the wrong kind now.
"$RAIDWIZ" --script "$examples/to-recovery.script" to-recovery Backup >/dev/null
tmux_wait "> Convert to Recovery Volume: Backup"
tmux_keys Enter
tmux_wait "Backup is already a recovery volume."

# A machine that models the first synchronisation: a conversion from another shell begins one
# (about four seconds); F5 shows it, and Show Volume Creation Progress follows it to its end.
sed -i 's/"maxVolumes": 2,/"maxVolumes": 2, "syncMbPerSecond": 120000,/' "$VEXA_MACHINE"
"$RAIDWIZ" --script "$examples/to-raid1.script" to-raid1 Backup >/dev/null
tmux_keys F5
tmux_wait "Synchronising ("
for _ in 1 2 3 4 5 6; do
  tmux_screen | grep -qF "> Show Volume Creation Progress: Backup" && break
  tmux_keys Down
  sleep 0.1
done
tmux_wait "> Show Volume Creation Progress: Backup"
tmux_keys Enter
tmux_wait "Copying the master drive of Backup to its recovery drive..."
tmux_screen | grep -qE "\[[█░]{20}\] [0-9]+%" || fail "no progress bar for the synchronisation"
TMUX_TIMEOUT=15 tmux_wait "The drives of Backup hold the same data."
tmux_screen | grep -qF "Synchronising (" && fail "the table still shows the synchronisation"
tmux_keys q
tmux_wait_end "exit=0"
echo PASS
