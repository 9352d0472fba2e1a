#!/usr/bin/env python3
"""Each module's DOCUMENTATION names exactly the options of its ARGUMENT_SPEC, with the same
type, choices, default and required: what ansible-test's validate-modules checks first, run
offline. Usage: docsMatchArguments.py COLLECTIONS_PATH MODULE..."""

import importlib
import sys

import yaml


def problems(module_name):
    module = importlib.import_module(
        'ansible_collections.raidwiztando.storage.plugins.modules.' + module_name)
    documented = yaml.safe_load(module.DOCUMENTATION).get('options') or {}
    spec = module.ARGUMENT_SPEC
    found = []
    for name in sorted(set(documented) | set(spec)):
        if name not in spec:
            found.append('%s: documented, not an argument' % name)
            continue
        if name not in documented:
            found.append('%s: an argument, not documented' % name)
            continue
        doc, arg = documented[name], spec[name]
        for key, fallback in (('type', 'str'), ('choices', None), ('default', None),
                              ('required', False)):
            if doc.get(key, fallback) != arg.get(key, fallback):
                found.append('%s: %s is %r in the documentation, %r in the argument spec'
                             % (name, key, doc.get(key, fallback), arg.get(key, fallback)))
    for block in ('EXAMPLES', 'RETURN'):
        yaml.safe_load(getattr(module, block))
    return found


def main():
    sys.path.insert(0, sys.argv[1])
    failed = False
    for name in sys.argv[2:]:
        for problem in problems(name):
            print('%s: %s' % (name, problem))
            failed = True
    sys.exit(1 if failed else 0)


if __name__ == '__main__':
    main()
