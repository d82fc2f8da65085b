#!/usr/bin/env python3
"""Fails on an #include that crosses a layer the wrong way.

    check_includes.py SRC_DIR

Every folder of SRC_DIR is a layer, and so is every folder of SRC_DIR/platform (the
files directly in platform/ are the layer 'platform'); LAYERS says which layers each one
may include. Both "..." and <...> includes count when they name a file under one of the
source folders. The rows themselves must not form a loop, and a folder with no row fails
too, so that every new folder is given its place."""
import pathlib
import re
import sys

# The layer of each folder, and the layers its files may include (their own included).
LAYERS = {
    # The platform's shared code, from the bottom: the file store, the PC's key strings,
    # the interface, tapes, pictures and sound, and the input host over them.
    'platform/files': set(),
    'platform/keys': set(),
    'platform': {'platform/files'},
    'platform/tapes': {'platform', 'platform/files', 'platform/keys'},
    'platform/picture': {'platform', 'platform/files'},
    'platform/sound': {'platform'},
    'platform/input': {'platform', 'platform/keys', 'platform/picture', 'platform/tapes'},
    # The backends and the system's services.
    'platform/native': {'platform/files'},
    'platform/png': {'platform'},
    'platform/headless': {'platform', 'platform/files', 'platform/native', 'platform/tapes'},
    'platform/sdl': {'platform', 'platform/files', 'platform/input', 'platform/keys',
                     'platform/native', 'platform/picture', 'platform/png', 'platform/sound',
                     'platform/tapes'},
    'platform/web': {'platform', 'platform/files', 'platform/input', 'platform/keys',
                     'platform/picture', 'platform/sound', 'platform/tapes'},
    # The devices on the platform's interface, and the game on the devices.
    'devices': {'platform', 'platform/files', 'platform/keys', 'platform/tapes'},
    'flight': {'devices'},
    'front': {'devices'},
    'cycle': {'flight', 'front', 'devices'},
    # What wires the game into programs.
    'settings': {'platform/files', 'platform/input', 'platform/native', 'platform/picture',
                 'platform/sound'},
    'app': {'cycle', 'flight', 'front', 'devices', 'platform'},
    'desktop': {'app', 'flight', 'settings', 'platform/native', 'platform/picture',
                'platform/sdl'},
    'runner': {'app', 'devices', 'flight', 'platform', 'platform/files', 'platform/headless',
               'platform/native', 'platform/picture', 'platform/png', 'platform/tapes'},
    'submit': {'devices', 'flight', 'platform', 'platform/files', 'platform/native',
               'platform/tapes'},
    'board': {'app', 'devices', 'flight', 'front', 'platform', 'platform/files',
              'platform/headless', 'platform/input', 'platform/native', 'platform/tapes'},
}
LAYERS['programs'] = set(LAYERS)  # every program's entry may wire any layer

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]', re.MULTILINE)
TOP_FOLDERS = {layer.split('/')[0] for layer in LAYERS}


def layer_of(path):
    """The layer of a path relative to the source folder; None outside every folder."""
    parts = pathlib.PurePosixPath(path).parts
    if len(parts) < 2:
        return None
    if parts[0] == 'platform' and len(parts) > 2:
        return 'platform/' + parts[1]
    return parts[0]


def loops(layers):
    """Every row that can reach itself through the others: the table must be a ladder."""
    found = []
    for start in layers:
        seen, todo = set(), list(layers[start])
        while todo:
            layer = todo.pop()
            if layer == start:
                found.append(start)
                break
            if layer not in seen:
                seen.add(layer)
                todo.extend(layers.get(layer, ()))
    return found


def check(src):
    problems = [f'{__file__}: the layer {layer} can reach itself through the rows'
                for layer in loops(LAYERS) if layer != 'programs']
    for file in sorted(src.rglob('*')):
        if file.suffix not in ('.h', '.cpp') or not file.is_file():
            continue
        relative = file.relative_to(src).as_posix()
        layer = layer_of(relative)
        if layer is None:
            problems.append(f'{relative}: a file outside every folder of src')
            continue
        if layer not in LAYERS:
            problems.append(f'{relative}: src/{layer} has no layer in {__file__}')
            continue
        allowed = LAYERS[layer] | {layer}
        for line_number, target in enumerate_includes(file):
            if target.split('/')[0] not in TOP_FOLDERS or '/' not in target:
                continue  # a library's header, or one beside the file itself
            target_layer = layer_of(target)
            if target_layer not in allowed:
                problems.append(f'{relative}:{line_number}: the {layer} layer includes '
                                f'"{target}" of the {target_layer} layer')
    return problems


def enumerate_includes(file):
    text = file.read_text(encoding='utf-8', errors='replace')
    for match in INCLUDE.finditer(text):
        yield text.count('\n', 0, match.start()) + 1, match.group(2)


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
