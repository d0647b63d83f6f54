#!/usr/bin/env python3
"""Checks that the includes of app/ run one way:
base -> constants, theme, platform -> helpers -> models -> services -> core
-> controllers -> main. Models include only base/ and models/. Prints every
include that breaks a rule and exits 1 when there is one."""
import os
import re
import sys

# The folders each folder may include besides itself.
BELOW = {
    'base': set(),
    'constants': {'base'},
    'theme': {'base'},
    'platform': {'base'},
    'helpers': {'base', 'constants', 'theme', 'platform'},
    'models': {'base'},
    'services': {'base', 'constants', 'theme', 'platform', 'helpers', 'models'},
    'core': {'base', 'constants', 'theme', 'platform', 'helpers', 'models', 'services'},
    'controllers': {'base', 'constants', 'theme', 'platform', 'helpers', 'models', 'services', 'core'},
    'main': {'base', 'constants', 'theme', 'platform', 'helpers', 'models', 'services', 'core', 'controllers'},
}
# What the lower layers never reach for, named in the message when they do.
UI_HEADERS = {'core/alert.h', 'core/navigator.h', 'core/translator.h'}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def sources(app):
    for folder in sorted(BELOW):
        root = os.path.join(app, folder)
        for dirpath, _, files in os.walk(root):
            for name in sorted(files):
                if name.endswith(('.h', '.cpp')):
                    yield folder, os.path.join(dirpath, name)


def owner(include, app, by_name):
    """The app folder an include names, or None for one outside app/."""
    if '/' in include:
        head = include.split('/', 1)[0]
        return head if head in BELOW else None
    # A bare name resolves through the folders the build adds to the include path.
    return by_name.get(include)


def main():
    app = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..', '..', 'app')
    app = os.path.abspath(app)
    files = list(sources(app))
    if not files:
        print('no sources under ' + app)
        return 1
    by_name = {}
    for folder, path in files:
        by_name.setdefault(os.path.basename(path), folder)
    broken = []
    for folder, path in files:
        with open(path, encoding='utf-8') as f:
            text = f.read()
        for include in INCLUDE.findall(text):
            target = owner(include, app, by_name)
            if target is None or target == folder or target in BELOW[folder]:
                continue
            rel = os.path.relpath(path, app)
            why = ' (a user-interface header)' if include in UI_HEADERS else ''
            broken.append('%s includes %s: %s/ may not include %s/%s' % (rel, include, folder, target, why))
    for line in broken:
        print(line)
    if broken:
        return 1
    print('includes run one way (%d files)' % len(files))
    return 0


if __name__ == '__main__':
    sys.exit(main())
