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
    echo "RWCHECK ok $name [$(cut -d' ' -f1 /proc/uptime) s]"
  else
    echo "RWCHECK fail $name [$(cut -d' ' -f1 /proc/uptime) s]"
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
  RW_JOURNAL=/tmp/$name.journal
  rw --apply --script "/tmp/$name.script" "$@" >"/tmp/$name.transcript" 2>"/tmp/$name.err"
  status=$?
  RW_JOURNAL=/state/journal
  cat "/tmp/$name.journal" >>/state/journal 2>/dev/null
  return $status
}

# done_by NAME ACTION: the wizard run NAME sent ACTION to the driver and every such call
# succeeded (the plan ran to its end).
done_by() {
  grep -q "\"action\":\"$2\"" "/tmp/$1.journal" &&
    ! grep "\"action\":\"$2\"" "/tmp/$1.journal" | grep -vq '"result":0,' ||
    { cat "/tmp/$1.err" "/tmp/$1.transcript" | grep -v '^{"event":"\(sheet\|buttons\|page\)'; return 1; }
}

# not COMMAND...: passes when COMMAND fails.
not() { ! "$@"; }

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

# A GPT master: one ext4 partition DATA of SIZE MiB from 1 MiB (or up to the end, as sfdisk
# makes it by default, when SIZE is "all"), holding files; their checksums go to /state/sums.
make_master() {
  dev=/dev/$(disk "$1") size="size=$2MiB,"
  [ "$2" = all ] && size=
  printf 'label: gpt\nstart=2048, %s type=linux, name=DATA\n' "$size" | sfdisk -q "$dev" &&
    mkfs.ext4 -q -F -L MASTERDATA "${dev}1" &&
    mkdir -p /mnt/data && mount -t ext4 "${dev}1" /mnt/data &&
    dd if=/dev/urandom of=/mnt/data/random.bin bs=1M count=4 2>/dev/null &&
    mkdir -p /mnt/data/docs && seq 1 20000 >/mnt/data/docs/numbers.txt &&
    (cd /mnt/data && find . -type f ! -path './lost+found/*' | sort | xargs sha256sum) >/state/sums &&
    umount /mnt/data
}

# Passes when the file system on DEVICE holds the files of /state/sums unchanged.
same_files() {
  mkdir -p /mnt/check
  mount -t ext4 -o ro "$1" /mnt/check || return 1
  (cd /mnt/check && sha256sum -c -s /state/sums)
  rc=$?
  umount /mnt/check
  return $rc
}

# The sha256 of whole disks, by serial.
disk_sums() {
  sync
  echo 3 >/proc/sys/vm/drop_caches
  for s in "$@"; do md5sum "/dev/$(disk "$s")"; done
}

# The md device whose array carries that name in its members' superblocks.
md_named() {
  for md in /sys/block/md*/md; do
    [ -e "$md" ] || continue
    dev=$(basename "$(dirname "$md")")
    if mdadm --detail "/dev/$dev" 2>/dev/null | grep -qE "Name : .*:$1( |$)|Name : $1( |$)"; then
      echo "$dev"
      return 0
    fi
  done
  return 1
}

# The md state flags of a member (in_sync,write_mostly), empty when it is no member.
member_state() { cat "/sys/block/$1/md/dev-$2/state" 2>/dev/null; }
is_write_mostly() { member_state "$1" "$2" | grep -q write_mostly; }
is_member() { [ -e "/sys/block/$1/md/dev-$2" ]; }
# Waits until the array has no resync or recovery running or pending.
wait_idle() {
  [ -e "/sys/block/$1/md/sync_action" ] || return 1
  i=0
  while [ $i -lt 600 ]; do
    [ "$(cat /sys/block/$1/md/sync_action)" = idle ] && ! grep -q recover /proc/mdstat && return 0
    sleep 0.2
    i=$((i + 1))
  done
  return 1
}
# The name in a member's superblock (the part after host:).
superblock_name() { mdadm --examine "$1" 2>/dev/null | sed -n 's/^ *Name : \([^ ]*\).*/\1/p' | sed 's/.*://'; }
# The line of `raidwiz show` about the array md.
show_line() { rw show | grep -E "^  $1 "; }
# Data through the array: writes a file of new data on its first partition and records its sum.
write_through() {
  mkdir -p /mnt/data && mount -t ext4 "$1" /mnt/data || return 1
  dd if=/dev/urandom of=/mnt/data/new-$2.bin bs=1M count=2 2>/dev/null
  (cd /mnt/data && find . -type f ! -path './lost+found/*' | sort | xargs sha256sum) >/state/sums
  umount /mnt/data
}

# shown PATTERN: `raidwiz show` has a line that matches the extended regular expression.
shown() { rw show >/tmp/shown.out 2>&1; grep -qE -- "$1" /tmp/shown.out || { cat /tmp/shown.out; return 1; }; }
# The array has no partition table of its own that the kernel read (no mdXpN).
has_partition() { [ -e "/sys/block/$1/$1p$2" ]; }
gpt_on() { sfdisk --dump "$1" 2>&1 | grep -q 'label: gpt'; }

# same_data MD DEVICE...: the members hold the same data over the array's size. The members'
# page cache is dropped first: md writes them below it, so a second read of a member could see
# what an earlier read left there.
same_data() {
  md=$1
  shift
  sync
  echo 3 >/proc/sys/vm/drop_caches
  first=$1
  shift
  for other in "$@"; do
    cmp -n "$(($(cat /sys/block/$md/size) * 512))" "$first" "$other" || return 1
  done
}
