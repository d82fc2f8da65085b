#!/usr/bin/env python3
"""Fails on an #include that crosses a layer the wrong way.

    check_includes.py SRC_DIR

Every folder of SRC_DIR is a layer (the folders of src/platform: the shared platform
code, and each backend a layer of its own), and LAYERS says which layers each may
include; the programs' entries (programs/) may include every layer.
A folder with no row fails too, so that every new folder is given its place."""
import pathlib
import re
import sys

# The layer of each folder, and the layers its files may include (their own included).
LAYERS = {
    'platform': {'platform'},
    'native': {'platform'},
    'png': {'platform'},
    'headless': {'platform', 'native'},
    'sdl': {'platform', 'native', 'png'},
    'web': {'platform'},
    'devices': {'platform'},
    'flight': {'devices'},
    'front': {'devices'},
    'cycle': {'flight', 'front', 'devices'},
    'settings': {'platform', 'native'},
    'app': {'cycle', 'flight', 'front', 'devices', 'platform'},
    'desktop': {'app', 'flight', 'front', 'devices', 'platform', 'settings', 'native', 'sdl'},
    'runner': {'app', 'cycle', 'flight', 'front', 'devices', 'platform', 'native', 'png',
               'headless'},
    'submit': {'flight', 'front', 'devices', 'platform', 'native'},
    'board': {'runner', 'app', 'cycle', 'flight', 'front', 'devices', 'platform', 'native',
              'headless'},
}
LAYERS['programs'] = set(LAYERS)
# The folders of src/platform that are backends; every other one is shared platform code.
BACKENDS = {'native', 'png', 'headless', 'sdl', 'web'}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def layer_of(path):
    """The layer of a path relative to the source folder; None for a program's main."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) < 2:
        return None
    if parts[0] == 'platform':
        return parts[1] if len(parts) > 2 and parts[1] in BACKENDS else 'platform'
    return parts[0]


def check(src):
    problems = []
    for file in sorted(src.rglob('*')):
        if file.suffix not in ('.h', '.cpp') or not file.is_file():
            continue
        relative = file.relative_to(src).as_posix()
        layer = layer_of(relative)
        if layer is None:
            continue
        if layer not in LAYERS:
            problems.append(f'{relative}: src/{relative.split("/")[0]} has no layer in {__file__}')
            continue
        allowed = LAYERS[layer] | {layer}
        for line_number, target in enumerate_includes(file):
            if '/' not in target:
                continue  # beside the file itself
            target_layer = layer_of(target)
            if target_layer not in allowed:
                problems.append(f'{relative}:{line_number}: the {layer} layer includes '
                                f'"{target}" of the {target_layer} layer')
    return problems


def enumerate_includes(file):
    text = file.read_text(encoding='utf-8', errors='replace')
    for match in INCLUDE.finditer(text):
        yield text.count('\n', 0, match.start()) + 1, match.group(1)


def main():
    if len(sys.argv) != 2:
        sys.exit('usage: check_includes.py SRC_DIR')
    problems = check(pathlib.Path(sys.argv[1]))
    for problem in problems:
        print(problem)
    if problems:
        sys.exit(1)
    print('every include keeps to its layers')


if __name__ == '__main__':
    main()
