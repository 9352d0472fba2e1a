# A recovery volume updated continuously, made over a GPT master whose ext4 partition holds
# files, as a storage administrator would use it: a dry run first, the create, the data through
# the array, rename, reboots before and after assembly, swap, the switch to on request and back,
# and a conversion to RAID 1.
# disks: MASTER:96M REC:96M
# phases: 3
# timeout: 240

create_script() {
  printf 'next\ntype 1035 %s\nselect 1005 "%s"\nnext\nselect 1006 "%s"\nnext\nclick %s\nnext\nfinish\n' \
    "$1" "$(drive_line MASTER)" "$(drive_line REC)" "$2"
}

phase1() {
  mount_state
  check master-made make_master MASTER 64
  M=$(disk MASTER) R=$(disk REC)
  before=$(disk_sums MASTER REC)
  create_script Backup 1007 >/tmp/create.script
  rw --script /tmp/create.script create >/tmp/dry.transcript 2>/tmp/dry.err
  check dry-run-changes-nothing test "$before" = "$(disk_sums MASTER REC)"
  check dry-run-says-so contains /tmp/dry.err "dry run: nothing was changed"

  wizard create "$(cat /tmp/create.script)" create
  check create-done done_by create CreateVolume
  md=$(md_named Backup)
  check create-made-array test -n "$md"
  check create-link test -e /dev/md/Backup
  check create-recovery-write-mostly is_write_mostly "$md" "$R"
  check create-master-reads not is_write_mostly "$md" "$M"
  check create-bitmap not grep -q none "/sys/block/$md/md/bitmap/location"
  check create-partition-on-array has_partition "$md" 1
  check create-gpt-on-array gpt_on "/dev/$md"
  check create-files-through-array same_files "/dev/${md}p1"
  check show-continuous shown "^  $md +Backup +recovery +[a-z]+ +continuous"
  wait_idle "$md"
  check resync-copies-master same_data "$md" "/dev/$M" "/dev/$R"

  wizard rename 'next
type 1035 Vault
next
next
finish' modify Backup
  check rename-done done_by rename ModifyVolume
  check rename-superblock test "$(superblock_name "/dev/$M")" = Vault
  check rename-shown shown "^  $md +Vault +recovery"
  check rename-old-link-gone test ! -e /dev/md/Backup
  check rename-new-link test "$(readlink /dev/md/Vault)" = "../$md"
}

phase2() {
  mount_state
  M=$(disk MASTER) R=$(disk REC)
  # The machine as it boots: no array assembled yet, both members carry its superblock.
  check boot-not-assembled not grep -q '^md' /proc/mdstat
  check unassembled-members-shown shown "^  $R .*Vault"
  # The kernel made partition devices of both members from the mirrored GPT: an fstab entry by
  # the partition's id (upper case, as a user may write it) reaches a member past the array.
  partuuid=$(sfdisk --part-uuid "/dev/$M" 1 | tr a-f A-F)
  printf 'PARTUUID=%s /srv ext4 defaults 0 2\n' "$partuuid" >/etc/fstab
  check fstab-partuuid-warned shown \
    "^  /etc/fstab line 1 mounts PARTUUID=$partuuid, the partition (${M}1 of $M|${R}1 of $R), "
  rm -f /etc/fstab
  create_script Other 1007 >/tmp/create.script
  rw --script /tmp/create.script create >/tmp/dry.transcript 2>/tmp/dry.err
  check unassembled-member-never-planned lacks /tmp/dry.err "wipefs --all /dev/$R"

  mdadm --assemble --scan >/tmp/assemble.out 2>&1
  md=$(md_named Vault)
  check assembled test -n "$md"
  check assembled-name-shown shown "^  $md +Vault +recovery +[a-z]+ +continuous"
  # The create wizard opens only while there is no volume: the command line names the array.
  rw --script /tmp/create.script create >/tmp/dry2.transcript 2>/tmp/dry2.err
  check create-names-existing-array contains /tmp/dry2.err "md arrays exist here: $md (Vault, raid1)"
  check files-after-reboot same_files "/dev/${md}p1"

  wizard swap 'next
click 1017
next
next
finish' modify Vault
  check swap-done done_by swap SwapMasterAndRecovery
  check swap-old-master-write-mostly is_write_mostly "$md" "$M"
  check swap-new-master-reads not is_write_mostly "$md" "$R"

  wizard onrequest 'next
next
click 1003
next
finish' modify Vault
  check switch-on-request-done done_by onrequest SwitchUpdatePolicy
  check switch-on-request-detaches not is_member "$md" "$M"
  check on-request-recognised shown "^  $md +Vault +recovery +[a-z]+ +on request"
}

phase3() {
  mount_state
  M=$(disk MASTER) R=$(disk REC)
  mdadm --assemble --scan >/tmp/assemble.out 2>&1
  md=$(md_named Vault)
  check assembled-on-request test -n "$md"
  check on-request-after-reboot shown "^  $md +Vault +recovery +[a-z]+ +on request"
  check write-through-array write_through "/dev/${md}p1" phase3

  wizard swap 'next
click 1017
next
next
finish' modify Vault
  check swap-on-request-done done_by swap SwapMasterAndRecovery

  wizard continuous 'next
next
click 1007
next
finish' modify Vault
  check switch-continuous-done done_by continuous SwitchUpdatePolicy

  wizard toraid1 'next
next
finish' to-raid1 Vault
  check to-raid1-done eval 'done_by toraid1 ModifyVolume && shown "^  $md +Vault +RAID 1"'
  check files-at-the-end same_files "/dev/${md}p1"
}
