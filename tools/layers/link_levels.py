#!/usr/bin/env python3
"""Prints the link level of every target of ours from a CMake graphviz file.

Level 0 links none of our targets; any other target sits one above the highest target it links.
With --layers cmake/Layers.cmake each target also shows its layer. Used to keep
docs/architecture.md's levels true:

  cmake -S . -B build/dev --graphviz=build/graph/brimzo.dot
  tools/layers/link_levels.py build/graph/brimzo.dot --layers cmake/Layers.cmake
"""

import argparse
import re
import sys

NODE = re.compile(r'^\s*"(node\d+)" \[ label = "([^"]+)", shape = (\w+)')
EDGE = re.compile(r'^\s*"(node\d+)" -> "(node\d+)"')
# Ours: every library and program the project declares is named brimzo..., but for a few engine
# test and benchmark programs.
OURS = re.compile(r'^(brimzo|engine_)')


def read_graph(path):
    names, edges = {}, []
    with open(path, encoding='utf-8') as dot:
        for line in dot:
            node = NODE.match(line)
            if node and not node.group(1).startswith('legend'):
                names[node.group(1)] = node.group(2)
                continue
            edge = EDGE.match(line)
            if edge:
                edges.append(edge.groups())
    links = {name: set() for name in names.values() if OURS.match(name)}
    for source, target in edges:
        a, b = names.get(source), names.get(target)
        if a in links and b in links and a != b:
            links[a].add(b)
    return links


def levels(links):
    level = {}

    def of(name):
        if name not in level:
            level[name] = 1 + max((of(lib) for lib in links[name]), default=-1)
        return level[name]

    for name in links:
        of(name)
    return level


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('dot')
    parser.add_argument('--layers', help='cmake/Layers.cmake, to show each target\'s layer')
    args = parser.parse_args(argv)
    links = read_graph(args.dot)
    level = levels(links)
    layer = {}
    if args.layers:
        text = open(args.layers, encoding='utf-8').read()
        for name, body in re.findall(r'brimzo_layer\((\S+)(.*?)\)', text, re.S):
            targets = re.search(r'TARGETS ([^\n]+)', body)
            for target in (targets.group(1).split() if targets else []):
                layer[target] = name
    for name in sorted(level, key=lambda n: (level[n], n)):
        print(f'{level[name]:3}  {name:40} {layer.get(name, "")}')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
