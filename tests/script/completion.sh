#!/usr/bin/env bash
# The bash completion of raidwiz as built (BUILD/completion/raidwiz), driven the way bash drives
# it: each case sets the command line up to the cursor and compares what is offered.
#   completion.sh BUILD SOURCE
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
framework=/usr/share/bash-completion/bash_completion
if [ ! -f "$framework" ]; then
  echo "bash-completion is not installed ($framework): nothing to test" >&2
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME=$work/home RAIDWIZ_GUARD_DIR=$work/guard LANG=C.UTF-8
unset LC_ALL LC_MESSAGES LANGUAGE VEXA_MACHINE VEXA_BACKEND
mkdir -p "$HOME"
cp "$source_dir/tests/script/completion-machine.json" "$HOME/m.json"
touch "$HOME/machine-a.json" "$HOME/machine-b.json"

# The framework is written for interactive shells, not for `set -eu`.
set +eu
# shellcheck disable=SC1090
source "$framework"
# shellcheck disable=SC1090,SC1091
source "$build/completion/raidwiz"
raidwiz=$build/bin/raidwiz

failures=0
# expect "LINE UP TO THE CURSOR" "WORD|WORD|..." (the words offered, sorted; "" for none)
expect() {
  local line=$1 want=$2
  # As bash splits the line: at blanks, and "=" as a word of its own. The program is named by
  # its path in the line too, so that the cursor stands where the words say (the framework
  # finds the word under the cursor from COMP_LINE and COMP_POINT, whatever the path's length).
  COMP_LINE=$raidwiz${line#raidwiz}
  COMP_POINT=${#COMP_LINE}
  read -r -a COMP_WORDS <<<"${line//=/ = }"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_WORDS[0]=$raidwiz
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _raidwiz raidwiz "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | sort | paste -sd '|')
  if [ "$got" != "$want" ]; then
    echo "FAIL: '$line': offered '$got', expected '$want'" >&2
    failures=$((failures + 1))
  fi
}

cd "$HOME"
expect "raidwiz --u" "--ui"
expect "raidwiz --ui " "qt|script|terminal|text"
expect "raidwiz --ui=t" "terminal|text"
expect "raidwiz --parent r" "rtl"
expect "raidwiz --backend " "linux|simulated"
expect "raidwiz --machine machine-" "machine-a.json|machine-b.json"
expect "raidwiz --machine=machine-" "machine-a.json|machine-b.json"
expect "raidwiz re" "reset"
expect "raidwiz show --j" "--journal|--json"
expect "raidwiz create --policy " "continuous|on-request"
expect "raidwiz --machine m.json modify Backup --s" "--script|--swap"
# Each command is offered the volumes it takes: RAID 1 ones to become recovery volumes,
# recovery volumes to be modified or to become RAID 1, those updated on request to be updated;
# the machine from --machine FILE, --machine=FILE or ~/FILE.
expect "raidwiz --machine m.json to-recovery " "Mirror Two"
expect "raidwiz --machine=m.json modify " "Backup|Nightly"
expect "raidwiz --machine ~/m.json to-raid1 " "Backup|Nightly"
expect "raidwiz --machine m.json update " "Nightly"
expect "raidwiz --machine m.json update --c" "--check"
expect "raidwiz --machine=~/m.json to-recovery M" "Mirror Two"
expect "raidwiz --machine m.json --ui script to-raid1 B" "Backup"
# After the volume's name nothing more.
expect "raidwiz --machine m.json modify Backup " ""
expect "raidwiz --machine m.json create " ""
# A machine that is not there offers no volume.
expect "raidwiz --machine missing.json modify " ""

exit $((failures > 0))
