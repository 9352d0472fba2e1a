#!/usr/bin/env bash
# The main job: installs what is needed, builds raidwiz (and, with the Qt front end, raidwiz-qt:
# nothing else, no tests), and runs the create wizard over a fresh copy of the built-in sample
# machine (build/main-job/machine.json). With a display it opens the wizard in a window; without
# one it plays examples/create.script with the scripted front end and prints the transcript
# (kept in build/main-job/transcript.jsonl). Then it says in a few lines what the wizard did and
# shows the machine as the wizard left it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh release build raidwiz
mkdir -p build/main-job
machine=build/main-job/machine.json
journal=build/main-job/journal.jsonl
transcript=build/main-job/transcript.jsonl
raidwiz=build/bin/raidwiz
rm -f "$journal" "$transcript"
"$raidwiz" --machine "$machine" reset
status=0
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${RAIDWIZ_UI:-qt}" = qt ]; then
  "$raidwiz" --machine "$machine" --journal "$journal" --ui qt create || status=$?
  case $status in
    0) ended="was completed and the storage system took the change" ;;
    3) ended="was cancelled" ;;
    4) ended="refused to open (its message said why)" ;;
    5) ended="was finished, but the change failed" ;;
    *) ended="ended with status $status" ;;
  esac
  how="in a window"
else
  "$raidwiz" --machine "$machine" --journal "$journal" --script examples/create.script create |
    tee "$transcript"
  result=$(tail -n 1 "$transcript" | sed -n 's/.*"event":"result".*"value":\(-\{0,1\}[0-9]*\).*/\1/p')
  pages=$(grep -c '"event":"page"' "$transcript" || true)
  case $result in
    12325) ended="went through $pages pages and ended with Finish (result 12325)" ;;
    -1) ended="went through $pages pages and was cancelled or refused (result -1)" ;;
    *) ended="ended with result ${result:-unknown}" ;;
  esac
  how="played from examples/create.script"
fi

# What the driver was asked to change, from its journal: the create request and its answer.
created=$(grep '"action":"CreateVolume"' "$journal" 2>/dev/null | tail -n 1 || true)
echo
echo "Summary"
echo "  The create wizard, $how, $ended."
if [ -n "$created" ]; then
  name=$(printf '%s' "$created" | sed -n 's/.*"volumeName":"\([^"]*\)".*/\1/p')
  code=$(printf '%s' "$created" | sed -n 's/.*"result":\([0-9]*\).*/\1/p')
  if [ "$code" = 0 ]; then
    echo "  The driver created the recovery volume $name."
  else
    echo "  The driver refused to create $name (error $code)."
  fi
else
  echo "  Nothing was sent to the driver: the machine is unchanged."
fi
[ ! -s "$transcript" ] || echo "  Transcript: $transcript; the driver's journal: $journal."
echo
echo "The machine afterwards:"
"$raidwiz" --machine "$machine" show
exit "$status"
