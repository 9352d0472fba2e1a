#!/usr/bin/env bash
# ansible-test sanity on the collection, on a copy in WORK laid out as
# ansible_collections/raidwiztando/storage (ansible-test writes its output there). Only the
# sanity tests that run offline are run: ansible-doc, import, pep8, pylint, runtime-metadata,
# validate-modules and yamllint make a virtual environment and install their requirements from
# the network first, which the build machines do not have. The modules' documentation is read
# by ansible-doc itself instead, and docsMatchArguments.py compares each module's documented
# options with its argument spec. Exits 77 (skipped) only when ansible-test is missing.
#   sanity.sh SOURCE_DIR WORK_DIR
set -euo pipefail
source=$1 work=$2
if ! command -v ansible-test >/dev/null; then
  echo "ansible-test is not installed (Debian package ansible-core): skipped" >&2
  exit 77
fi
rm -rf "$work"
mkdir -p "$work/ansible_collections/raidwiztando" "$work/home"
cp -r "$source/dist/ansible/ansible_collections/raidwiztando/storage" \
  "$work/ansible_collections/raidwiztando/"
export HOME=$work/home LC_ALL=C.UTF-8 ANSIBLE_COLLECTIONS_PATH=$work ANSIBLE_NOCOLOR=1
offline=(action-plugin-docs changelog compile empty-init future-import-boilerplate ignores
  line-endings metaclass-boilerplate no-assert no-basestring no-dict-iteritems no-dict-iterkeys
  no-dict-itervalues no-get-exception no-illegal-filenames no-main-display no-smart-quotes
  no-unicode-literals replace-urlopen shebang symlinks use-argspec-type-path use-compat-six)
# The Python that ansible-core runs on (the system's, not another python3 on the PATH).
python=$(sed -n '1s/^#! *//p' "$(command -v ansible-test)" | awk '{print $NF}')
case $python in */python3*) ;; *) python=python3 ;; esac
tests=()
for t in "${offline[@]}"; do tests+=(--test "$t"); done
cd "$work/ansible_collections/raidwiztando/storage"
ansible-test sanity --local --python "$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')" \
  --color no "${tests[@]}"
# What validate-modules checks first: the documented options are the arguments.
"$python" "$source/tests/ansible/docsMatchArguments.py" "$work" recovery_volume facts
# The documentation of each module, as ansible-doc reads it.
for m in recovery_volume facts; do
  ansible-doc -t module "raidwiztando.storage.$m" >"$work/$m.txt"
  grep -q "OPTIONS" "$work/$m.txt"
done
echo "the offline sanity tests pass"
