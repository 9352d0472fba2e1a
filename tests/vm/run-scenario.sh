#!/usr/bin/env bash
# Runs one scenario of tests/vm/guest/scenarios in QEMU guests booting Debian's kernel: fresh
# sparse disks, then one boot per phase on the same disks (a phase after the first is a reboot),
# each under a time limit. Reads the checks the guest reports on its serial console and fails
# when one failed, a known fault's check unexpectedly held, or a phase did not end.
#   run-scenario.sh VM-DIR GUEST-DIR SCENARIO
# VM-DIR is prepare.sh's WORK-DIR (kernel, initramfs.gz, or skip with the reason to skip); the
# scenario works in VM-DIR/SCENARIO.
# The scenario's header names its disks and phases:
#   # disks: MASTER:128M REC:128M
#   # phases: 2
#   # timeout: 150        (seconds per phase; default 180)
# RW_VM_ACCEL=kvm uses KVM (it hangs in early boot on some machines; TCG is the default).
set -euo pipefail
vm=$1 guest=$2 scenario=$3
kernel=$vm/kernel initramfs=$vm/initramfs.gz work=$vm/$scenario
if [ -f "$vm/skip" ]; then
  echo "SKIP: $(cat "$vm/skip")"
  exit 77
fi
[ -f "$kernel/vmlinuz" ] && [ -f "$initramfs" ] ||
  { echo "no kernel or initramfs in $vm: the vm_prepare test did not run or failed" >&2; exit 1; }
script=$guest/scenarios/$scenario.sh
[ -f "$script" ] || { echo "no scenario $script" >&2; exit 1; }
qemu=$(command -v qemu-system-x86_64)

header() { sed -n "s/^# $1: *//p" "$script" | head -n 1; }
disks=$(header disks)
phases=$(header phases)
limit=$(header timeout)
phases=${phases:-1} limit=${limit:-180}

rm -rf "$work"
mkdir -p "$work"
drives=()
for spec in $disks STATE:32M; do
  serial=${spec%%:*} size=${spec#*:}
  truncate -s "$size" "$work/$serial.img"
  drives+=(-drive "file=$work/$serial.img,if=none,id=$serial,format=raw,cache=unsafe"
    -device "virtio-blk-pci,drive=$serial,serial=$serial")
done
case "${RW_VM_ACCEL:-tcg}" in
  kvm) accel=(-accel kvm -cpu host) ;;
  *) accel=(-accel tcg,thread=multi) ;;
esac

ok=0 failed=0 known=0 status=0
for phase in $(seq 1 "$phases"); do
  log=$work/phase$phase.log
  : >"$log"
  start=$(date +%s)
  set +e
  timeout --kill-after=10 "$limit" "$qemu" "${accel[@]}" -smp 2 -m 512 -nodefaults \
    -display none -no-reboot -serial "file:$log" -monitor none \
    -kernel "$kernel/vmlinuz" -initrd "$initramfs" \
    -append "console=ttyS0 quiet loglevel=4 panic=-1 rw.scenario=$scenario rw.phase=$phase" \
    "${drives[@]}" </dev/null >"$work/qemu$phase.out" 2>&1
  rc=$?
  set -e
  echo "== $scenario phase $phase: qemu exit $rc after $(($(date +%s) - start)) s (log $log)"
  grep -E '^(RWCHECK|RWNOTE)' "$log" | sed 's/\r$//' || true
  if ! grep -q "^RWPHASE-END $scenario $phase" "$log"; then
    echo "FAIL: phase $phase did not end (qemu exit $rc); the console's last lines:"
    tail -n 40 "$log" | sed 's/^/  | /'
    cat "$work/qemu$phase.out" | sed 's/^/  qemu: /'
    status=1
    break
  fi
  ok=$((ok + $(grep -c '^RWCHECK ok ' "$log" || true)))
  known=$((known + $(grep -c '^RWCHECK xfail ' "$log" || true)))
  bad=$(grep -cE '^RWCHECK (fail|xpass) ' "$log" || true)
  if [ "$bad" -gt 0 ]; then
    failed=$((failed + bad))
    grep -A60 -E '^RWCHECK (fail|xpass) ' "$log" | sed 's/\r$//' >>"$work/failures.txt" || true
    status=1
  fi
done
[ -s "$work/failures.txt" ] && { echo "== failures with their output:"; cat "$work/failures.txt"; }
echo "$scenario: $ok checks held, $failed failed, $known known faults not mended yet"
[ "$ok" -gt 0 ] || status=1
exit $status
