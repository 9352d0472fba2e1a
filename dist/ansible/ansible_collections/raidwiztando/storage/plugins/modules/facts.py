#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: RaidWizTando developers
# MIT License (see LICENSE in the RaidWizTando sources)

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: facts
short_description: The drives, arrays and volumes the RaidWizTando driver sees, as facts
description:
  - Sets the fact C(raidwiz) to the document of C(raidwiz show --json) (keys C(machine),
    C(system), C(drives), C(arrays), C(volumes)), with sizes and ports as the wizard words
    them, on the simulated and the linux backend.
version_added: 0.1.0
author:
  - RaidWizTando developers
options:
  raidwiz:
    description: The raidwiz program.
    type: path
    default: raidwiz
  machine:
    description: The simulated machine's file (C(raidwiz --machine)).
    type: path
  journal:
    description: Append the driver's actions to this file (C(raidwiz --journal)).
    type: path
  backend:
    description: The driver's backend (C(raidwiz --backend)).
    type: str
    choices: [simulated, linux]
  apply:
    description: Passed on as C(raidwiz --apply); reading changes nothing either way.
    type: bool
    default: false
  with_loop_devices:
    description: With the linux backend, attached loop devices count as drives.
    type: bool
    default: false
notes:
  - Supports check mode; it only reads.
'''

EXAMPLES = r'''
- name: What each server's driver sees
  raidwiztando.storage.facts:

- name: The names of its recovery volumes
  ansible.builtin.debug:
    msg: "{{ raidwiz.volumes | selectattr('level', 'equalto', 'recovery') | map(attribute='name') }}"
'''

RETURN = r'''
ansible_facts:
  description: C(raidwiz), the machine as C(raidwiz show --json) describes it.
  returned: always
  type: dict
'''

import json

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.raidwiztando.storage.plugins.module_utils.raidwiz import (
    DRIVER_OPTIONS, run_raidwiz)


ARGUMENT_SPEC = dict(DRIVER_OPTIONS)


def main():
    module = AnsibleModule(argument_spec=ARGUMENT_SPEC, supports_check_mode=True)
    status, out, err = run_raidwiz(module, ['show', '--json'])
    if status != 0:
        module.fail_json(msg=err.strip() or 'raidwiz show failed', rc=status)
    try:
        machine = json.loads(out)
    except ValueError:
        module.fail_json(msg='raidwiz show gave no JSON document', rc=status, stdout=out)
    module.exit_json(changed=False, ansible_facts=dict(raidwiz=machine))


if __name__ == '__main__':
    main()
