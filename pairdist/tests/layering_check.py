#!/usr/bin/env python3
"""Layering check of pairdist's sources: reads the #include "..." lines of src/ and
fails when a folder includes a header of a higher folder, or when any include loop
exists between files.

Usage: layering_check.py SRC_DIR LAYER...   (layers from the lowest to the highest;
                                            files directly in SRC_DIR sit above all)
       layering_check.py --self-test

A file and its header (evidence.cpp, evidence.h) are one unit: a loop is a chain of
units each including the next, back to the first (a.cpp includes b.h while b.cpp
includes a.h is a loop). Includes are bare names ("state.h"), so every file name
must be unique across the folders.
"""
import os
import re
import sys
import tempfile

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def read_tree(src):
    """Maps each source file's name to its folder (relative to src, "" for the top)."""
    folder_of, problems = {}, []
    for dirpath, dirnames, filenames in os.walk(src):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith(('.h', '.cpp')):
                continue
            folder = os.path.relpath(dirpath, src)
            folder = '' if folder == '.' else folder
            if name in folder_of:
                problems.append(f'{name} exists in both {folder_of[name] or "src"}/ and '
                                f'{folder or "src"}/; includes by bare name cannot tell them apart')
            folder_of[name] = folder
    return folder_of, problems


def includes_of(src, folder_of):
    """(file, line number, included name) of every quoted include."""
    for name, folder in sorted(folder_of.items()):
        with open(os.path.join(src, folder, name), encoding='utf-8') as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if m:
                    yield name, number, m.group(1)


def unit(name):
    return os.path.splitext(name)[0]


def find_loops(edges):
    """Strongly connected units of more than one member (Tarjan, iterative)."""
    index, low, on_stack, stack, loops = {}, {}, set(), [], []
    counter = 0
    for root in sorted(edges):
        if root in index:
            continue
        work = [(root, iter(sorted(edges[root])))]
        index[root] = low[root] = counter
        counter += 1
        stack.append(root)
        on_stack.add(root)
        while work:
            v, it = work[-1]
            advanced = False
            for w in it:
                if w not in index:
                    index[w] = low[w] = counter
                    counter += 1
                    stack.append(w)
                    on_stack.add(w)
                    work.append((w, iter(sorted(edges.get(w, ())))))
                    advanced = True
                    break
                if w in on_stack:
                    low[v] = min(low[v], index[w])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[v])
            if low[v] == index[v]:
                members = []
                while True:
                    w = stack.pop()
                    on_stack.discard(w)
                    members.append(w)
                    if w == v:
                        break
                if len(members) > 1:
                    loops.append(sorted(members))
    return loops


def check(src, layers):
    """The list of violations (empty when the tree is layered)."""
    folder_of, problems = read_tree(src)
    rank = {layer: k for k, layer in enumerate(layers)}
    rank[''] = len(layers)  # the chief source above every folder
    for folder in sorted(set(folder_of.values()) - set(rank)):
        problems.append(f'folder {folder}/ has no place in the layer order {" < ".join(layers)}')
    edges, why = {}, {}
    for name, number, included in includes_of(src, folder_of):
        where = f'{folder_of[name] or "src"}/{name}:{number}'
        if '/' in included:
            problems.append(f'{where}: include "{included}" by its bare name')
            continue
        if included not in folder_of:
            problems.append(f'{where}: "{included}" is no file of src/')
            continue
        here, there = folder_of[name], folder_of[included]
        if here in rank and there in rank and rank[there] > rank[here]:
            problems.append(f'{where}: {here or "src"}/ includes "{included}" of the higher '
                            f'folder {there}/')
        a, b = unit(name), unit(included)
        if a != b:
            edges.setdefault(a, set()).add(b)
            edges.setdefault(b, set())
            why.setdefault((a, b), f'{where} includes "{included}"')
    for members in find_loops(edges):
        inside = set(members)
        lines = [why[(a, b)] for a in members for b in sorted(edges[a]) if b in inside]
        problems.append('include loop between ' + ', '.join(members) + ':\n    ' +
                        '\n    '.join(lines))
    return problems


def write(root, files):
    for path, text in files.items():
        os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
        with open(os.path.join(root, path), 'w', encoding='utf-8') as f:
            f.write(text)


def self_test():
    """The check must pass a layered tree and catch each kind of fault."""
    layered = {
        'low/base.h': '#pragma once\n',
        'low/base.cpp': '#include "base.h"\n',
        'high/user.h': '#pragma once\n#include "base.h"\n',
        'high/user.cpp': '#include "user.h"\n#include <vector>\n',
        'main.cpp': '#include "user.h"\n',
    }
    cases = [
        ('layered tree', {}, None),
        ('upward include', {'low/base.cpp': '#include "base.h"\n#include "user.h"\n'},
         'includes "user.h" of the higher folder high/'),
        ('loop inside a folder', {'low/other.h': '#pragma once\n',
                                  'low/other.cpp': '#include "other.h"\n#include "base.h"\n',
                                  'low/base.cpp': '#include "base.h"\n#include "other.h"\n'},
         'include loop between base, other'),
        ('loop of three units', {'low/a.h': '#include "b.h"\n', 'low/b.h': '#include "c.h"\n',
                                 'low/c.h': '#pragma once\n', 'low/c.cpp': '#include "a.h"\n'},
         'include loop between a, b, c'),
        ('folder without a layer', {'loose/extra.h': '#pragma once\n'},
         'folder loose/ has no place'),
        ('include with a path', {'high/user.cpp': '#include "low/base.h"\n'},
         'by its bare name'),
        ('same name in two folders', {'high/base.h': '#pragma once\n'}, 'exists in both'),
    ]
    failed = 0
    for title, change, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            write(root, {**layered, **change})
            problems = check(root, ['low', 'high'])
        found = '\n'.join(problems)
        ok = not problems if expected is None else expected in found
        if not ok:
            failed += 1
            print(f'self-test "{title}": expected {expected or "no problem"}, got:\n{found or "nothing"}')
    print(f'layering check self-test: {len(cases) - failed} of {len(cases)} cases as expected')
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) < 3:
        print(__doc__)
        return 2
    src, layers = argv[1], argv[2:]
    problems = check(src, layers)
    for p in problems:
        print(p)
    print(f'layers {" < ".join(layers)} < src: {len(problems)} problem(s)')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
