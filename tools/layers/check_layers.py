#!/usr/bin/env python3
"""Checks every #include "..." of the layers' sources against the layer table.

The table comes from cmake/Layers.cmake, written out by the configure step one layer a line:
name, folders, generated headers, the layers it may use in all (tab-separated, lists
space-separated). A file belongs to the layer with the longest folder that holds it; an included
path is a path from the project root (how every source spells them) or a generated header of the
table. A file may include its own layer and the layers it may use; anything else fails with the
file, the line, the include, both layers and what the file's layer may use.

Usage: check_layers.py --root DIR --table FILE
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_ENDINGS = ('.h', '.cpp', '.in')


class Layer:
    def __init__(self, name, folders, generated, may_use):
        self.name = name
        self.folders = folders
        self.generated = generated
        self.may_use = may_use


def read_table(path):
    layers = []
    with open(path, encoding='utf-8') as table:
        for line in table:
            if not line.strip():
                continue
            name, folders, generated, may_use = (line.rstrip('\n').split('\t') + ['', '', ''])[:4]
            layers.append(Layer(name, folders.split(), generated.split(), may_use.split()))
    return layers


class Table:
    def __init__(self, layers):
        self.layers = {layer.name: layer for layer in layers}
        # Longest folder first, so that src/app/core/ wins over src/app/.
        self.folders = sorted(((folder.rstrip('/') + '/', layer) for layer in layers
                               for folder in layer.folders), key=lambda f: -len(f[0]))
        self.generated = {header: layer for layer in layers for header in layer.generated}

    def layer_of_file(self, path):
        for folder, layer in self.folders:
            if path.startswith(folder):
                return layer
        return None

    def layer_of_include(self, root, included):
        if included in self.generated:
            return self.generated[included], True
        if os.path.isfile(os.path.join(root, included)):
            return self.layer_of_file(included), True
        # Neither a source file nor a generated header of the table: a path we cannot place.
        return None, False


def check_file(table, root, path, layer):
    problems = []
    with open(os.path.join(root, path), encoding='utf-8', errors='replace') as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            included = match.group(1)
            target, placed = table.layer_of_include(root, included)
            if not placed or target is layer or target is not None and target.name in layer.may_use:
                continue
            allowed = ', '.join(layer.may_use) or 'nothing of ours'
            where = 'layer ' + target.name if target else 'no layer (not part of the game\'s layers)'
            problems.append(f'{path}:{number}: #include "{included}": layer {layer.name} may not use '
                            f'{where}; {layer.name} may use {allowed}')
    return problems


def sources(root, table):
    seen = set()
    for folder, _ in table.folders:
        top = os.path.join(root, folder)
        for directory, _, files in os.walk(top):
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    path = os.path.relpath(os.path.join(directory, name), root)
                    if path not in seen:
                        seen.add(path)
                        yield path


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('--root', required=True)
    parser.add_argument('--table', required=True)
    args = parser.parse_args(argv)
    table = Table(read_table(args.table))
    problems = []
    for path in sorted(sources(args.root, table)):
        problems += check_file(table, args.root, path, table.layer_of_file(path))
    if problems:
        print('Upward includes between layers (the table: cmake/Layers.cmake, docs/architecture.md):',
              file=sys.stderr)
        for problem in problems:
            print('  ' + problem, file=sys.stderr)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
