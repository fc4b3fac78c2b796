#!/usr/bin/env python3
"""Tests of the layer check: the include checker on the real tree (clean, then with an upward
include planted in a copy), on a fixture table case by case, and the configure-time link check on
small fixture projects.

Usage: check_layers_test.py CHECKER ROOT TABLE CMAKE
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CHECKER, ROOT, TABLE, CMAKE = sys.argv[1:5]


def run_checker(root, table):
    return subprocess.run([sys.executable, CHECKER, '--root', root, '--table', table],
                          capture_output=True, text=True)


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w', encoding='utf-8') as out:
        out.write(text)


class RealTree(unittest.TestCase):
    def test_real_tree_has_no_upward_include(self):
        result = run_checker(ROOT, TABLE)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_planted_upward_include_fails_with_file_line_and_layers(self):
        with tempfile.TemporaryDirectory() as tmp:
            for top in ('engine', 'src', 'apps', 'server', 'tools'):
                shutil.copytree(os.path.join(ROOT, top), os.path.join(tmp, top),
                                ignore=shutil.ignore_patterns('*.png', '*.wav', '*.ogg'))
            planted = os.path.join(tmp, 'src/ui/base/Text.cpp')
            with open(planted, encoding='utf-8') as f:
                lines = f.read().split('\n')
            lines.insert(1, '#include "src/app/AppDelegate.h"')
            write(planted, '\n'.join(lines))
            result = run_checker(tmp, TABLE)
            self.assertEqual(result.returncode, 1)
            self.assertIn('src/ui/base/Text.cpp:2: #include "src/app/AppDelegate.h": layer src/ui/base '
                          'may not use layer src/app; src/ui/base may use ', result.stderr)
            # Only the planted line is reported.
            self.assertEqual(result.stderr.count(': #include '), 1, result.stderr)


# A fixture tree with four layers: low <- mid <- top, and the subfolder layer top/sub (below top,
# on low only); side stands beside mid and uses nothing.
FIXTURE_TABLE = ('low\tlow\tgen/low_ids.h\t\n'
                 'side\tside\t\t\n'
                 'mid\tmid\tgen/mid_ids.h\tlow\n'
                 'top/sub\ttop/sub\t\tlow\n'
                 'top\ttop\t\ttop/sub mid low\n')
FIXTURE_FILES = ['low/Low.h', 'low/Other.h', 'side/Side.h', 'mid/Mid.h', 'top/sub/Sub.h', 'top/Top.h',
                 'tests/Helper.h']


class FixtureCases(unittest.TestCase):
    # (file, included line, ok?)
    CASES = [
        ('low/Low.cpp', '#include "low/Other.h"', True),            # own layer
        ('mid/Mid.cpp', '#include "low/Low.h"', True),              # a layer it may use
        ('top/Top.cpp', '#include "low/Low.h"', True),              # may use, through mid
        ('top/Top.cpp', '#include "top/sub/Sub.h"', True),          # its subfolder layer, below it
        ('mid/Mid.cpp', '#include "gen/low_ids.h"', True),          # generated header below
        ('low/Low.cpp', '#include <vector>', True),                 # not ours
        ('low/Low.cpp', '// #include "mid/Mid.h"', True),           # a comment
        ('low/Low.cpp', '#include "nowhere/Unknown.h"', True),      # no such file: not placed
        ('low/Low.cpp', '#include "mid/Mid.h"', False),             # upward
        ('low/Low.cpp', '  #  include "mid/Mid.h"', False),         # upward, spaced
        ('low/Low.cpp', '#include "gen/mid_ids.h"', False),         # generated header above
        ('mid/Mid.cpp', '#include "side/Side.h"', False),           # beside, not listed
        ('top/sub/Sub.cpp', '#include "top/Top.h"', False),         # subfolder up to its parent
        ('top/sub/Sub.cpp', '#include "mid/Mid.h"', False),         # not in its list
        ('low/Low.h', '#include "tests/Helper.h"', False),          # outside every layer
    ]

    def test_cases(self):
        for source, line, ok in self.CASES:
            with self.subTest(source=source, line=line), tempfile.TemporaryDirectory() as tmp:
                for path in FIXTURE_FILES:
                    write(os.path.join(tmp, path), '#pragma once\n')
                write(os.path.join(tmp, source), '// first line\n' + line + '\n')
                table = os.path.join(tmp, 'table.tsv')
                write(table, FIXTURE_TABLE)
                result = run_checker(tmp, table)
                self.assertEqual(result.returncode, 0 if ok else 1, result.stderr)
                if not ok:
                    self.assertIn(f'{source}:2: ', result.stderr)


LINK_FIXTURE = '''cmake_minimum_required(VERSION 3.25)
project(layer_fixture C)
include({root}/cmake/LayerCheck.cmake)
brimzo_layer(low TARGETS low_lib)
brimzo_layer(high TARGETS high_lib USES low)
{body}
brimzo_check_layers()
'''


class LinkCheck(unittest.TestCase):
    CASES = [
        ('clean',
         'add_library(low_lib STATIC a.c)\nadd_library(high_lib STATIC a.c)\n'
         'target_link_libraries(high_lib PUBLIC low_lib)',
         None),
        ('upward link',
         'add_library(low_lib STATIC a.c)\nadd_library(high_lib STATIC a.c)\n'
         'target_link_libraries(low_lib PRIVATE high_lib)',
         'low_lib (layer low) links high_lib (layer high); low may use nothing of ours'),
        ('listed target missing',
         'add_library(low_lib STATIC a.c)',
         'layer high lists high_lib, which no CMakeLists.txt declares'),
        ('target in no layer',
         'add_library(low_lib STATIC a.c)\nadd_library(high_lib STATIC a.c)\n'
         'add_library(stray_lib STATIC a.c)',
         'stray_lib (declared in ) is in no layer'),
        ('use of a layer declared later',
         'brimzo_layer(early TARGETS early_lib USES later)',
         'layer early uses later, which is not declared above it'),
    ]

    def test_cases(self):
        for name, body, message in self.CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as tmp:
                source = os.path.join(tmp, 'src')
                write(os.path.join(source, 'a.c'), 'int a(void) { return 0; }\n')
                write(os.path.join(source, 'CMakeLists.txt'), LINK_FIXTURE.format(root=ROOT, body=body))
                result = subprocess.run([CMAKE, '-S', source, '-B', os.path.join(tmp, 'build')],
                                        capture_output=True, text=True)
                output = ' '.join((result.stdout + result.stderr).split())
                if message is None:
                    self.assertEqual(result.returncode, 0, output)
                else:
                    self.assertNotEqual(result.returncode, 0, output)
                    self.assertIn(message, output)


if __name__ == '__main__':
    unittest.main(argv=sys.argv[:1])
