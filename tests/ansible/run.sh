#!/usr/bin/env bash
# The collection raidwiztando.storage against localhost (connection: local) with the simulated
# backend: behaviour.yml task by task, then converge.yml twice, whose second run must change
# nothing. Everything the run writes (machine, HOME, XDG folders, Ansible's temporary folders,
# the wizard guard) is in WORK. Exits 77 (skipped) only when ansible-playbook is missing.
#   run.sh BIN_DIR SOURCE_DIR WORK_DIR
set -euo pipefail
bin=$1 source=$2 work=$3
if ! command -v ansible-playbook >/dev/null; then
  echo "ansible-playbook is not installed (Debian package ansible-core): skipped" >&2
  exit 77
fi
here=$source/tests/ansible
rm -rf "$work"
mkdir -p "$work"/{home,config,state,cache,data,tmp,guard}
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
export XDG_CACHE_HOME=$work/cache XDG_DATA_HOME=$work/data TMPDIR=$work/tmp
export RAIDWIZ_GUARD_DIR=$work/guard LC_ALL=C.UTF-8
export ANSIBLE_COLLECTIONS_PATH=$source/dist/ansible ANSIBLE_LOCAL_TEMP=$work/tmp
# Nothing is written into the source tree (no __pycache__ beside the collection).
export PYTHONDONTWRITEBYTECODE=1
export ANSIBLE_REMOTE_TEMP=$work/tmp ANSIBLE_NOCOLOR=1 ANSIBLE_FORCE_COLOR=0
export ANSIBLE_CONFIG=$here/ansible.cfg ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_PYTHON_INTERPRETER=auto_silent
unset VEXA_MACHINE VEXA_JOURNAL VEXA_BACKEND VEXA_APPLY
cp "$here/machine.json" "$work/machine.json"
cp "$here/machine.json" "$work/fresh.json"
vars=(-e "raidwiz_program=$bin/raidwiz" -e "machine=$work/machine.json" -e "fresh_machine=$work/fresh.json")

ansible-playbook -i "$here/inventory.ini" "${vars[@]}" "$here/behaviour.yml"
cmp -s "$here/machine.json" "$work/fresh.json" || { echo "a refused task changed the machine" >&2; exit 1; }

cp "$here/machine.json" "$work/machine.json"
ansible-playbook -i "$here/inventory.ini" "${vars[@]}" "$here/converge.yml" | tee "$work/first.txt"
grep -Eq '^localhost +: ok=1 +changed=1 .*failed=0' "$work/first.txt" ||
  { echo "the first run did not create the volume" >&2; exit 1; }
ansible-playbook -i "$here/inventory.ini" "${vars[@]}" "$here/converge.yml" | tee "$work/second.txt"
grep -Eq '^localhost +: ok=1 +changed=0 .*failed=0' "$work/second.txt" ||
  { echo "the second run of the same play changed something" >&2; exit 1; }
echo "the collection behaves"
