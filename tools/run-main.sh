#!/usr/bin/env bash
# The main job: installs what is needed, builds, and runs the create wizard over a fresh copy of
# the built-in sample machine (build/main-job/machine.json). With a display it opens the wizard
# in a window; without one it plays examples/create.script with the scripted front end and
# prints the transcript. Then it shows the machine as the wizard left it.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh release
mkdir -p build/main-job
machine=build/main-job/machine.json
raidwiz=build/bin/raidwiz
"$raidwiz" --machine "$machine" reset
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ "${RAIDWIZ_UI:-qt}" = qt ]; then
  "$raidwiz" --machine "$machine" --ui qt create
else
  "$raidwiz" --machine "$machine" --journal build/main-job/journal.jsonl \
    --script examples/create.script create
fi
"$raidwiz" --machine "$machine" show
