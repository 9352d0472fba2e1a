#!/usr/bin/env bash
# The nightly update's units as systemd reads them: an instance of each for a volume named
# Backup, run by the raidwiz of this build, verified by systemd-analyze. Any complaint (an
# unknown key, a bad calendar, a missing program) fails the test.
#   systemdUnits.sh SYSTEMD_ANALYZE SERVICE_IN TIMER BIN_DIR WORK_DIR
set -euo pipefail
analyze=$1 service_in=$2 timer=$3 bin=$4 work=$5
rm -rf "$work"
mkdir -p "$work"
sed -e "s|@RW_BINDIR@|$bin|g" "$service_in" \
  >"$work/raidwiz-update@Backup.service"
cp "$timer" "$work/raidwiz-update@Backup.timer"
if grep -n '@[A-Z_]*@' "$work/raidwiz-update@Backup.service"; then
  echo "a placeholder is left in the service" >&2
  exit 1
fi
said=$(cd "$work" && "$analyze" verify --man=no ./raidwiz-update@Backup.service \
  ./raidwiz-update@Backup.timer 2>&1) || { echo "$said" >&2; exit 1; }
if [ -n "$said" ]; then
  echo "$said" >&2
  exit 1
fi
grep -qx 'ExecStart=.*/raidwiz update -- %I' "$work/raidwiz-update@Backup.service"
echo "the units verify"
