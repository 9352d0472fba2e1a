# -*- coding: utf-8 -*-
# Copyright: RaidWizTando developers
# MIT License (see LICENSE in the RaidWizTando sources)
"""Runs raidwiz, the RaidWizTando console, for the modules of this collection."""

from __future__ import absolute_import, division, print_function

__metaclass__ = type

import json

# The options every module passes on to raidwiz: how to reach the machine's driver.
DRIVER_OPTIONS = dict(
    raidwiz=dict(type='path', default='raidwiz'),
    machine=dict(type='path'),
    journal=dict(type='path'),
    backend=dict(type='str', choices=['simulated', 'linux']),
    apply=dict(type='bool', default=False),
    with_loop_devices=dict(type='bool', default=False),
)


def base_command(params):
    """raidwiz and the driver's options, as the module's parameters give them."""
    command = [params['raidwiz']]
    if params.get('machine'):
        command += ['--machine', params['machine']]
    if params.get('journal'):
        command += ['--journal', params['journal']]
    if params.get('backend'):
        command += ['--backend', params['backend']]
    if params.get('apply'):
        command.append('--apply')
    if params.get('with_loop_devices'):
        command.append('--with-loop-devices')
    return command


def run_raidwiz(module, arguments):
    """Runs raidwiz with `arguments`; returns (status, stdout, stderr)."""
    command = base_command(module.params) + arguments
    return module.run_command(command, check_rc=False)


def run_json(module, arguments):
    """Runs a raidwiz command that answers with one JSON object (--json); returns (status,
    the object, stderr). A command that does not answer so fails the module."""
    status, out, err = run_raidwiz(module, arguments)
    try:
        answer = json.loads(out)
    except ValueError:
        module.fail_json(msg=(err.strip() or 'raidwiz gave no answer'), rc=status,
                         stdout=out, stderr=err)
    if not isinstance(answer, dict):
        module.fail_json(msg='raidwiz gave an answer of another kind', rc=status, stdout=out,
                         stderr=err)
    return status, answer, err


def json_lines(text):
    """The JSON objects of a text of JSON lines; lines that are none are left out."""
    objects = []
    for line in text.splitlines():
        try:
            objects.append(json.loads(line))
        except ValueError:
            continue
    return objects
