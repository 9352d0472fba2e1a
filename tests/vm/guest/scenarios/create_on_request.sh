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
  check create-recovery-copied cmp -n "$(($(cat /sys/block/$md/size) * 512))" "/dev/$M" "/dev/$R"
  known 2 on-request-recognised shown "^  $md +Nightly +recovery +[a-z]+ +on request"
  known 2 detached-drive-is-member shown "^  $R .* $md"
  known 1 files-through-array same_files "/dev/${md}p1"
  known 1 write-through-array write_through "/dev/${md}p1" one

  wizard rename 'next
type 1035 Weekly
next
next
finish' modify Nightly
  known 2 rename-done done_by rename ModifyVolume
  known 2,6 rename-reaches-detached-drive test "$(superblock_name "/dev/$R")" = Weekly
  check rename-master test "$(superblock_name "/dev/$M")" = Weekly
}

phase2() {
  mount_state
  M=$(disk MASTER) R=$(disk REC)
  mdadm --assemble --scan >/tmp/assemble.out 2>&1
  md=$(md_named Weekly)
  check assembled test -n "$md"
  known 2 on-request-after-reboot shown "^  $md +Weekly +recovery +[a-z]+ +on request"

  # Swap straight after the create's update: nothing changed since, nothing to wait for.
  wizard swap 'next
click 1017
next
next
finish' modify Weekly
  known 2,4 swap-without-changes-done done_by swap SwapMasterAndRecovery
  known 2,4 swap-keeps-on-request shown "^  $md +Weekly +recovery +[a-z]+ +on request +$R"
  known 1 files-after-swap same_files "/dev/${md}p1"

  wizard toraid1 'next
next
finish' to-raid1 Weekly
  known 2 to-raid1-done eval 'done_by toraid1 ModifyVolume && shown "^  $md +Weekly +RAID 1"'
  check raid1-both-attached eval 'is_member "$md" "$M" && is_member "$md" "$R"'
  check raid1-keeps-bitmap not grep -q none "/sys/block/$md/md/bitmap/location"

  wizard torecovery 'next
next
next
click 1003
next
finish' to-recovery Weekly
  known 2 to-recovery-done done_by torecovery ModifyVolume
  known 2 to-recovery-on-request shown "^  $md +Weekly +recovery +[a-z]+ +on request"
}
