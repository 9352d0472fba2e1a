# A recovery volume updated on request: created over a GPT master, recognised with its detached
# recovery drive, brought up to date, renamed (both drives take the new name), converted to RAID 1
# and back (the bitmap stays), and a swap right after an update.
# disks: MASTER:96M REC:96M
# phases: 2
# timeout: 240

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
