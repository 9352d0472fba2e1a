# A run killed in the middle of its plan (SIGKILL while it waits for the first update of an
# on-request create): the record of the plan tells the next run and `show` which plan stopped
# where, and how to finish or undo it; a reboot in between changes nothing of that.
# disks: MASTER:96M REC:96M
# phases: 2
# timeout: 240

phase1() {
  mount_state
  export VEXA_STATE_DIR=/state/raidwiz
  check master-made make_master MASTER 64
  printf 'next\ntype 1035 Killed\nselect 1005 "%s"\nnext\nselect 1006 "%s"\nnext\nclick 1003\nnext\nfinish\n' \
    "$(drive_line MASTER)" "$(drive_line REC)" >/tmp/killed.script
  raidwiz --backend linux --journal "$RW_JOURNAL" --apply --script /tmp/killed.script create \
    >/tmp/killed.transcript 2>/tmp/killed.err &
  pid=$!
  # Killed while the plan waits for md's first copy.
  i=0
  while [ $i -lt 300 ] && ! grep -q '"step":3' /state/raidwiz/plans.jsonl 2>/dev/null; do
    sleep 0.1
    i=$((i + 1))
  done
  kill -9 $pid
  wait $pid 2>/dev/null
  check killed not kill -0 $pid
  check killed-plan-recorded grep -q '"event":"begin".*create recovery volume Killed' /state/raidwiz/plans.jsonl
  check killed-plan-steps-recorded grep -q '"step":3,"ok":true' /state/raidwiz/plans.jsonl
  check show-tells-stopped-plan shown 'the plan "create recovery volume Killed" .* stopped before its end: [0-9] of 8 steps done; to finish it, run: .*--fail'
}

phase2() {
  mount_state
  export VEXA_STATE_DIR=/state/raidwiz
  mdadm --assemble --scan >/tmp/assemble.out 2>&1
  check after-reboot-show-tells-stopped-plan shown 'the plan "create recovery volume Killed"'
  md=$(md_named Killed)
  check killed-array-assembled test -n "$md"
  # A later plan over the same drives that runs to its end settles it.
  wait_idle "$md"
  wizard onrequest 'next
next
click 1003
next
finish' modify Killed
  check later-plan-done done_by onrequest SwitchUpdatePolicy
  check settled-plan-not-shown not shown 'stopped before its end'
}
