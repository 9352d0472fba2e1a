# A RAID 1 made by hand without a bitmap becomes a recovery volume and back; the refusals of a
# create that cannot keep the master's data or would touch a drive in use.
# disks: MASTER:96M REC:96M SMALL:64M
# phases: 1
# timeout: 240

phase1() {
  mount_state
  M=$(disk MASTER) R=$(disk REC) S=$(disk SMALL)
  # A drive that reports no model is named by its transport; sizes are rounded, not cut.
  check model-named shown "^  $M .*Virtio drive $M +MASTER +96 MB "
  check size-rounded shown "^  $S .*SMALL +64 MB "
  # Refusals: a partition reaching into the master's last MiB (95.5 of 96 MiB); a recovery drive smaller than the master's
  # partitions; a mounted recovery drive.
  printf 'label: gpt\nstart=2048, size=193536, type=linux, name=EDGE\n' | sfdisk -q "/dev/$M"
  printf 'next\ntype 1035 Edge\nselect 1005 "%s"\nnext\nselect 1006 "%s"\nnext\nnext\nfinish\n' \
    "$(drive_line MASTER)" "$(drive_line REC)" >/tmp/edge.script
  wizard edge "$(cat /tmp/edge.script)" create
  check refuses-partition-in-last-mib contains /tmp/edge.err "reaches into the last MiB"
  # A partition up to the last MiB, as sfdisk makes it by default: the GPT's backup would
  # overwrite its last sectors on the array.
  make_master MASTER all
  wizard full "$(cat /tmp/edge.script)" create
  check refuses-partition-without-room-for-gpt contains /tmp/full.err "and the GPT for its backup"
  make_master MASTER 80
  wizard small "$(printf 'next\ntype 1035 Small\nselect 1005 "%s"\nnext\nselect 1006 "%s"\nnext\nnext\nfinish\n' \
    "$(drive_line MASTER)" "$(drive_line SMALL)")" create
  check refuses-smaller-recovery not done_by small CreateVolume
  mkfs.ext4 -q -F "/dev/$R" && mkdir -p /mnt/rec && mount "/dev/$R" /mnt/rec
  wizard mounted "$(cat /tmp/edge.script)" create
  check refuses-mounted-recovery not done_by mounted CreateVolume
  umount /mnt/rec
  check nothing-made not grep -q '^md' /proc/mdstat

  # A plain RAID 1 as an administrator makes it: no bitmap, the master's data in place.
  wipefs -q -a "/dev/$R"
  mdadm --create /dev/md/Mirror --run --level=1 --raid-devices=2 --metadata=1.0 --bitmap=none \
    --size=$((94 * 1024)) "/dev/$M" "/dev/$R" >/tmp/mdadm.out 2>&1
  md=$(md_named Mirror)
  check raid1-made test -n "$md"
  wait_idle "$md"
  check raid1-shown shown "^  $md +Mirror +RAID 1"
  wizard torecovery 'next
next
next
click 1007
next
finish' to-recovery Mirror
  check to-recovery-done done_by torecovery ModifyVolume
  check to-recovery-bitmap not grep -q none "/sys/block/$md/md/bitmap/location"
  check to-recovery-shown shown "^  $md +Mirror +recovery +[a-z]+ +continuous"
  wizard toraid1 'next
next
finish' to-raid1 Mirror
  check to-raid1-done done_by toraid1 ModifyVolume
  check to-raid1-shown shown "^  $md +Mirror +RAID 1"
  check to-raid1-reads-both eval 'not is_write_mostly "$md" "$M" && not is_write_mostly "$md" "$R"'
}
