# A recovery volume updated on request: created over a GPT master, recognised with its detached
# recovery drive, brought up to date (also after an update cancelled with Ctrl-C, and after one
# whose recovery drive failed during the copy), renamed (both drives take the new name),
# converted to RAID 1 and back (the bitmap stays), and a swap right after an update.
# disks: MASTER:96M REC:96M
# phases: 2
# timeout: 240

# Whether the process runs (a process that ended and was not waited for yet does not).
alive() { [ -r "/proc/$1/stat" ] && [ "$(cut -d' ' -f3 "/proc/$1/stat")" != Z ]; }

# Starts `raidwiz update Nightly` in the background with md copying slowly for array $md (its
# speed limits), output to $1, and returns once md copies: $update is its process. raidwiz runs
# itself there, not a shell running it, as the process that signals reach.
start_slow_update() {
  echo 1 >"/sys/block/$md/md/sync_speed_min"
  echo 256 >"/sys/block/$md/md/sync_speed_max"
  (exec raidwiz --backend linux --journal "$RW_JOURNAL" --apply update Nightly) >"$1" 2>&1 &
  update=$!
  i=0
  until grep -q recover /proc/mdstat || [ $i -ge 100 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  sleep 1
}

# Waits up to 20 s for the update started by start_slow_update to end (check $1-ends-soon; one
# that does not is killed), puts md's speed limits back and sets $status to its exit status.
end_slow_update() {
  i=0
  while alive "$update" && [ $i -lt 200 ]; do
    sleep 0.1
    i=$((i + 1))
  done
  check "$1-ends-soon" not alive "$update"
  alive "$update" && kill -KILL "$update"
  wait "$update"
  status=$?
  echo system >"/sys/block/$md/md/sync_speed_min"
  echo system >"/sys/block/$md/md/sync_speed_max"
}

create_script() {
  printf 'next\ntype 1035 %s\nselect 1005 "%s"\nnext\nselect 1006 "%s"\nnext\nclick %s\nnext\nfinish\n' \
    "$1" "$(drive_line MASTER)" "$(drive_line REC)" "$2"
}

phase1() {
  mount_state
  check master-made make_master MASTER 90
  M=$(disk MASTER) R=$(disk REC)
  wizard create "$(create_script Nightly 1003)" create
  check create-done done_by create CreateVolume
  md=$(md_named Nightly)
  check create-made-array test -n "$md"
  check create-recovery-detached not is_member "$md" "$R"
  check create-recovery-copied same_data "$md" "/dev/$M" "/dev/$R"
  check on-request-recognised shown "^  $md +Nightly +recovery +[a-z]+ +on request"
  check detached-drive-is-member shown "^  $R .* $md"
  check files-through-array same_files "/dev/${md}p1"
  check write-through-array write_through "/dev/${md}p1" one
  # The update of the recovery drive (raidwiz update over the driver's UpdateRecoveryDrive):
  # attached, brought up to date from the bitmap, detached again with its name and mark.
  rw --apply update Nightly >/tmp/update.out 2>&1
  check update-done eval 'grep -q "" /tmp/update.out; cat /tmp/update.out; not is_member "$md" "$R"'
  check update-copied same_data "$md" "/dev/$M" "/dev/$R"
  check update-keeps-on-request shown "^  $md +Nightly +recovery +[a-z]+ +on request"

  # Ctrl-C in the middle of an update: md copies slowly here (its speed limits for this array),
  # so that the copy still runs when SIGINT comes. The drive is detached again, the volume stays
  # on request, and the next update copies what is left.
  check write-before-cancel write_through "/dev/${md}p1" cancel
  start_slow_update /tmp/cancel.out
  check cancel-while-copying eval 'grep -q recover /proc/mdstat || { cat /proc/mdstat; false; }'
  kill -INT "$update"
  end_slow_update cancel
  check cancel-exit-3 eval 'cat /tmp/cancel.out; test "$status" = 3'
  check cancel-says-so contains /tmp/cancel.out "The update of Nightly was cancelled."
  check cancel-detaches not is_member "$md" "$R"
  check cancel-lets-md-go-on test "$(cat "/sys/block/$md/md/sync_action")" = idle
  check cancel-keeps-on-request shown "^  $md +Nightly +recovery +[a-z]+ +on request"
  check cancel-detached-drive-is-member shown "^  $R .* $md"
  check cancel-leaves-no-update-running not grep -rqx running /var/lib/raidwiz/updates
  check cancel-keeps-files same_files "/dev/${md}p1"
  rw --apply update Nightly >/tmp/after-cancel.out 2>&1
  status=$?
  check update-after-cancel eval 'cat /tmp/after-cancel.out; test "$status" = 0 &&
    contains /tmp/after-cancel.out "The recovery drive of Nightly is up to date." &&
    not is_member "$md" "$R"'
  check update-after-cancel-copied same_data "$md" "/dev/$M" "/dev/$R"

  # The recovery drive fails in the middle of an update (mdadm --fail from outside): the copy
  # can no longer end. raidwiz update says so with the reason and exits 5 at once instead of
  # following for ever; the drive is detached again and the volume stays on request, and the
  # next update brings the drive up to date.
  check write-before-fail write_through "/dev/${md}p1" fail
  start_slow_update /tmp/fail.out
  check fail-while-copying eval 'grep -q recover /proc/mdstat || { cat /proc/mdstat; false; }'
  mdadm "/dev/$md" --fail "/dev/$R" >/tmp/mdadm-fail.out 2>&1
  end_slow_update fail
  check fail-exit-5 eval 'cat /tmp/fail.out; test "$status" = 5'
  check fail-says-so contains /tmp/fail.out \
    "raidwiz: The update of Nightly failed: the recovery drive could not be brought up to date."
  check fail-says-why contains /tmp/fail.out \
    "turned faulty in $md before it was up to date; it was detached again"
  check fail-detaches not is_member "$md" "$R"
  check fail-keeps-on-request shown "^  $md +Nightly +recovery +[a-z]+ +on request"
  check fail-detached-drive-is-member shown "^  $R .* $md"
  check fail-leaves-no-update-running not grep -rqx running /var/lib/raidwiz/updates
  check fail-keeps-files same_files "/dev/${md}p1"
  rw --apply update Nightly >/tmp/after-fail.out 2>&1
  status=$?
  check update-after-fail eval 'cat /tmp/after-fail.out; test "$status" = 0 &&
    contains /tmp/after-fail.out "The recovery drive of Nightly is up to date." &&
    not is_member "$md" "$R"'
  check update-after-fail-copied same_data "$md" "/dev/$M" "/dev/$R"

  wizard rename 'next
type 1035 Weekly
next
next
finish' modify Nightly
  check rename-done done_by rename ModifyVolume
  check rename-reaches-detached-drive test "$(superblock_name "/dev/$R")" = Weekly
  check rename-master test "$(superblock_name "/dev/$M")" = Weekly
}

phase2() {
  mount_state
  M=$(disk MASTER) R=$(disk REC)
  mdadm --assemble --scan >/tmp/assemble.out 2>&1
  md=$(md_named Weekly)
  check assembled test -n "$md"
  check on-request-after-reboot shown "^  $md +Weekly +recovery +[a-z]+ +on request"

  # Swap straight after the create's update: nothing changed since, nothing to wait for.
  wizard swap 'next
click 1017
next
next
finish' modify Weekly
  check swap-without-changes-done done_by swap SwapMasterAndRecovery
  check swap-keeps-on-request shown "^  $md +Weekly +recovery +[a-z]+ +on request +$R"
  check files-after-swap same_files "/dev/${md}p1"

  # Swap after changes: the old master goes only once the recovery drive holds them all.
  check write-before-swap write_through "/dev/${md}p1" two
  wizard swap2 'next
click 1017
next
next
finish' modify Weekly
  check swap-after-changes-done done_by swap2 SwapMasterAndRecovery
  check swap-after-changes-keeps-files same_files "/dev/${md}p1"
  check swap-after-changes-detached-copy same_data "$md" "/dev/$M" "/dev/$R"

  wizard toraid1 'next
next
finish' to-raid1 Weekly
  check to-raid1-done eval 'done_by toraid1 ModifyVolume && shown "^  $md +Weekly +RAID 1"'
  check raid1-both-attached eval 'is_member "$md" "$M" && is_member "$md" "$R"'
  check raid1-keeps-bitmap not grep -q none "/sys/block/$md/md/bitmap/location"

  wizard torecovery 'next
next
next
click 1003
next
finish' to-recovery Weekly
  check to-recovery-done done_by torecovery ModifyVolume
  check to-recovery-on-request shown "^  $md +Weekly +recovery +[a-z]+ +on request"
}
