#!/usr/bin/env bash
# Times `raidwiz --backend linux show` over sysfs trees of 250, 500 and 1000 md arrays, each
# named by mdadm's link in <dev>/md (docs/benchmarks.md, "Naming md arrays"). No device is
# touched: the trees are files below a temporary folder.
#   bench/linuxMdNames.sh [RAIDWIZ]      RAIDWIZ defaults to build/bin/raidwiz
set -euo pipefail
raidwiz=${1:-build/bin/raidwiz}
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for n in 250 500 1000; do
  root=$dir/$n
  mkdir -p "$root/proc/self" "$root/dev/md"
  echo '28 1 8:1 / / rw - ext4 /dev/sda1 rw' >"$root/proc/self/mountinfo"
  echo 'Filename Type Size Used Priority' >"$root/proc/swaps"
  : >"$root/proc/mdstat"
  for ((i = 0; i < n; i++)); do
    md=$root/sys/block/md$i
    mkdir -p "$md/md/bitmap"
    echo "9:$i" >"$md/dev"
    echo 2093056 >"$md/size"
    echo raid1 >"$md/md/level"
    echo 2 >"$md/md/raid_disks"
    echo clean >"$md/md/array_state"
    echo idle >"$md/md/sync_action"
    echo +8 >"$md/md/bitmap/location"
    ln -s "../md$i" "$root/dev/md/Array$i"
  done
  best=
  for run in 1 2 3; do
    start=$(date +%s%N)
    RAIDWIZ_GUARD_DIR=$dir VEXA_SYSFS_ROOT=$root/sys VEXA_PROC_ROOT=$root/proc \
      VEXA_DEV_ROOT=$root/dev "$raidwiz" --backend linux show >/dev/null
    took=$(( ($(date +%s%N) - start) / 1000000 ))
    [ -z "$best" ] || [ "$took" -lt "$best" ] && best=$took
  done
  echo "$n arrays: ${best} ms"
done
