# What every scenario uses: the checks it reports on the serial console, the disks by serial,
# raidwiz runs, and the state disk that keeps files across the phases (the guest's reboots).
#
# Report lines, read by the host (tests/vm/run-scenario.sh):
#   RWCHECK ok NAME          the check held
#   RWCHECK fail NAME        it did not (the output of what was run follows, indented)
#   RWCHECK xfail NAME       a known fault that is not mended yet did show (see `known`)
#   RWCHECK xpass NAME       a check marked as a known fault held: it is mended, turn it on
export LC_ALL=C
RW_JOURNAL=/state/journal

# check NAME COMMAND...: reports whether COMMAND succeeds.
check() {
  name=$1
  shift
  if "$@" >/tmp/check.out 2>&1; then
    echo "RWCHECK ok $name"
  else
    echo "RWCHECK fail $name"
    sed -e 's/^/  | /' /tmp/check.out | tail -n 60
  fi
}

# known ITEM NAME COMMAND...: a check of a fault that is known and not mended yet.
known() {
  item=$1 name=$2
  shift 2
  if "$@" >/tmp/check.out 2>&1; then
    echo "RWCHECK xpass $name (known fault $item)"
  else
    echo "RWCHECK xfail $name (known fault $item)"
    sed -e 's/^/  | /' /tmp/check.out | tail -n 20
  fi
}

# note TEXT...: a line for people reading the log.
note() { echo "RWNOTE $*"; }

# The kernel name of the disk with that serial (vda, vdb, ...).
disk() {
  for f in /sys/block/*/serial; do
    if [ "$(cat "$f")" = "$1" ]; then
      basename "$(dirname "$f")"
      return 0
    fi
  done
  echo "no disk with serial $1" >&2
  return 1
}

# The state disk (serial STATE): ext4, mounted at /state; made on the first boot.
mount_state() {
  mkdir -p /state
  dev=/dev/$(disk STATE)
  if ! mount -t ext4 "$dev" /state 2>/dev/null; then
    mkfs.ext4 -q -F -L STATE "$dev" && mount -t ext4 "$dev" /state
  fi
}

# raidwiz with the Linux backend and the journal on the state disk.
rw() { raidwiz --backend linux --journal "$RW_JOURNAL" "$@"; }

# wizard NAME SCRIPT-TEXT ARGUMENTS...: a scripted wizard run with --apply; its transcript goes
# to /tmp/NAME.transcript, its standard error to /tmp/NAME.err. Succeeds when the run exits 0.
wizard() {
  name=$1 text=$2
  shift 2
  printf '%s\n' "$text" >"/tmp/$name.script"
  rw --apply --script "/tmp/$name.script" "$@" >"/tmp/$name.transcript" 2>"/tmp/$name.err"
}

# The text that begins the drive line of the disk with that serial in a wizard's drive lists.
drive_line() {
  dev=$(disk "$1") || return 1
  port=$(rw show | awk -v d="$dev" '$1 == d {print $2; exit}')
  echo "Port $port: "
}

# The md device that holds the disk with that serial (md127), or nothing.
md_of() {
  dev=$(disk "$1") || return 1
  for holder in /sys/block/"$dev"/holders/md* /sys/block/"$dev"/"$dev"*/holders/md*; do
    [ -e "$holder" ] && basename "$holder" && return 0
  done
  return 1
}

# Passes when the text is found in the file.
contains() { grep -qF -- "$2" "$1" || { echo "\"$2\" not in $1:"; cat "$1"; return 1; }; }
lacks() { ! grep -qF -- "$2" "$1" || { echo "\"$2\" in $1:"; cat "$1"; return 1; }; }
