#!/usr/bin/python
# -*- coding: utf-8 -*-
# Copyright: RaidWizTando developers
# MIT License (see LICENSE in the RaidWizTando sources)

from __future__ import absolute_import, division, print_function

__metaclass__ = type

DOCUMENTATION = r'''
---
module: recovery_volume
short_description: A recovery volume kept by the RaidWizTando wizards
description:
  - Makes a recovery volume (a master drive copied to a recovery drive, continuously or on
    request) be there, be converted to RAID 1, or have its recovery drive updated, through
    C(raidwiz)'s non-interactive command line.
  - Every change is carried out by the wizard itself, so each page checks and refuses as it
    does in a window; a refusal fails the task with the page's message.
  - I(changed) is true only when something was changed (or, in check mode, would be).
version_added: 0.1.0
author:
  - RaidWizTando developers
options:
  name:
    description: The volume's name.
    type: str
    required: true
  state:
    description:
      - C(present) the recovery volume over I(master) and I(recovery) with I(policy); a
        volume of that name over other drives fails the task.
      - C(absent) no recovery volume of that name; one that is there is converted to RAID 1
        (its data stays on both drives).
      - C(updated) the recovery drive of the on-request volume is updated now; this always
        changes it.
    type: str
    choices: [present, absent, updated]
    default: present
  master:
    description:
      - The master drive, whose data is kept, by serial number, device path (C(/dev/sdb),
        C(/dev/disk/by-id/...); the linux backend) or port (C(Port 1)).
      - Required with I(state=present).
    type: str
  recovery:
    description:
      - The recovery drive, which is overwritten with the master's copy; named as I(master).
      - Required with I(state=present).
    type: str
  policy:
    description:
      - How the recovery drive is updated; a volume that is there is switched to it.
      - Left as the wizard proposes it when not given.
    type: str
    choices: [continuous, on-request]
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
    description: The driver's backend (C(raidwiz --backend)); C(simulated) unless set.
    type: str
    choices: [simulated, linux]
  apply:
    description: With the linux backend, run the plans (C(raidwiz --apply)); otherwise they
      are only printed and every change fails.
    type: bool
    default: false
  with_loop_devices:
    description: With the linux backend, attached loop devices count as drives.
    type: bool
    default: false
notes:
  - Check mode runs the wizard through to Finish on a copy of the simulated machine, or with
    the linux backend's dry run, and changes nothing (C(raidwiz --check)).
  - Diff mode shows the volume before and after.
'''

EXAMPLES = r'''
- name: The data drives of each server form a recovery volume, updated on request
  raidwiztando.storage.recovery_volume:
    name: Backup
    master: "{{ data_drive_serial }}"
    recovery: "{{ copy_drive_serial }}"
    policy: on-request
    backend: linux
    apply: true

- name: Update its recovery drive now
  raidwiztando.storage.recovery_volume:
    name: Backup
    state: updated
    backend: linux
    apply: true

- name: No recovery volume any more; both drives stay a RAID 1 volume
  raidwiztando.storage.recovery_volume:
    name: Backup
    state: absent
'''

RETURN = r'''
volume:
  description: The volume after the task (as it would be, in check mode); null when none.
  returned: always
  type: dict
outcome:
  description: What raidwiz said of the last command it ran (C(done), C(exists),
    C(checked), C(unchanged), C(finished), ...).
  returned: always
  type: str
message:
  description: The wizard's or raidwiz's words for it.
  returned: always
  type: str
said:
  description: Every message box the wizard showed, with the answer it took.
  returned: when a wizard ran
  type: list
  elements: dict
sent:
  description: In check mode, the driver requests the wizard would send.
  returned: in check mode, when a wizard ran
  type: list
  elements: dict
'''

from ansible.module_utils.basic import AnsibleModule
from ansible_collections.raidwiztando.storage.plugins.module_utils.raidwiz import (
    DRIVER_OPTIONS, json_lines, run_json, run_raidwiz)


def failed(module, answer, status, **extra):
    module.fail_json(msg=answer.get('message') or 'raidwiz failed', rc=status,
                     outcome=answer.get('outcome'), said=answer.get('said', []), **extra)


def wizard(module, arguments):
    """Runs a wizard command with --json (and --check in check mode)."""
    if module.check_mode:
        arguments = arguments + ['--check']
    return run_json(module, arguments + ['--json'])


def present(module, result):
    p = module.params
    create = ['create', '--name', p['name'], '--master', p['master'], '--recovery',
              p['recovery'], '--if-absent']
    if p['policy']:
        create += ['--policy', p['policy']]
    status, answer, dummy = wizard(module, create)
    outcome = answer.get('outcome')
    if outcome in ('done', 'checked'):
        result.update(changed=True, volume=answer.get('volume'), before=None)
    elif outcome == 'exists':
        volume = answer.get('volume') or {}
        result.update(volume=volume, before=volume)
        if p['policy'] and volume.get('policy') != p['policy']:
            status, answer, dummy = wizard(
                module, ['modify', p['name'], '--policy', p['policy']])
            if answer.get('outcome') not in ('done', 'checked'):
                failed(module, answer, status)
            result.update(changed=True, volume=answer.get('volume'))
    else:
        failed(module, answer, status)
    result.update(outcome=answer.get('outcome'), message=answer.get('message', ''),
                  said=answer.get('said', []))
    if module.check_mode:
        result['sent'] = answer.get('sent') or []


def absent(module, result):
    status, answer, dummy = wizard(module, ['to-raid1', module.params['name']])
    before = answer.get('before')
    outcome = answer.get('outcome')
    if outcome in ('done', 'checked'):
        result.update(changed=True, before=before, volume=answer.get('volume'))
    elif outcome == 'refused' and (before is None or before.get('kind') != 'recovery'):
        # No recovery volume of that name: nothing to convert.
        result.update(before=before, volume=before)
        answer = dict(answer, outcome='unchanged')
    else:
        failed(module, answer, status)
    result.update(outcome=answer.get('outcome'), message=answer.get('message', ''),
                  said=answer.get('said', []))
    if module.check_mode:
        result['sent'] = answer.get('sent') or []


def updated(module, result):
    arguments = ['update', module.params['name'], '--json']
    if module.check_mode:
        arguments.append('--check')
    status, out, err = run_raidwiz(module, arguments)
    lines = json_lines(out)
    last = lines[-1] if lines else {}
    event = last.get('event')
    result.update(outcome=event, message=last.get('message', ''))
    if event in ('finished', 'checked'):
        result['changed'] = True
        return
    module.fail_json(msg=last.get('message') or err.strip() or 'raidwiz update failed',
                     rc=status, outcome=event, stdout=out, stderr=err)


ARGUMENT_SPEC = dict(
    name=dict(type='str', required=True),
    state=dict(type='str', default='present', choices=['present', 'absent', 'updated']),
    master=dict(type='str'),
    recovery=dict(type='str'),
    policy=dict(type='str', choices=['continuous', 'on-request']),
    **DRIVER_OPTIONS
)


def main():
    module = AnsibleModule(argument_spec=ARGUMENT_SPEC, supports_check_mode=True,
                           required_if=[('state', 'present', ('master', 'recovery'))])
    result = dict(changed=False, volume=None, outcome='', message='')
    state = module.params['state']
    if state == 'present':
        present(module, result)
    elif state == 'absent':
        absent(module, result)
    else:
        updated(module, result)
    before = result.pop('before', None)
    if module._diff and state != 'updated':
        result['diff'] = dict(before=before or {}, after=result.get('volume') or {})
    module.exit_json(**result)


if __name__ == '__main__':
    main()
