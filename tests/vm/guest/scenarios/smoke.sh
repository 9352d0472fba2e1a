# disks: MASTER:64M REC:64M
# phases: 1
phase1() {
  mount_state
  check md-available test -e /proc/mdstat
  check show rw show
  rw show
  cat /proc/mdstat
  ls -l /dev/vd*
}
