# disks: MASTER:96M REC:96M
# phases: 1
phase1() {
  mount_state
  M=$(disk MASTER)
  printf 'label: gpt\nstart=2048, type=linux, name=FULL\n' | sfdisk -q "/dev/$M"; echo "sfdisk rc $?"
  ls /sys/block/$M
  cat /sys/block/$M/${M}1/start /sys/block/$M/${M}1/size
  rw show
}
