#!/usr/bin/env python3
"""Prints which top-level folder includes which, and fails when the folders include each other in a
cycle. The layers point one way only: a folder never includes one that (directly or through others)
includes it. Test, benchmark, tool and fuzz sources are not part of the program and are left out."""
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
SKIP = {"tests", "bench", "tools", "fuzz", "scripts", "cmake", "data", "dist", ".git", ".ci"}
SOURCE = (".h", ".cpp", ".in")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def folders():
    for name in sorted(os.listdir(ROOT)):
        path = os.path.join(ROOT, name)
        if os.path.isdir(path) and name not in SKIP and not name.startswith("build"):
            yield name


def edges():
    known = set(folders())
    graph = {f: {} for f in known}
    for folder in known:
        for dirpath, _, files in os.walk(os.path.join(ROOT, folder)):
            for file in files:
                if not file.endswith(SOURCE):
                    continue
                path = os.path.join(dirpath, file)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for target in INCLUDE.findall(f.read()):
                        top = target.split("/", 1)[0]
                        if "/" in target and top in known and top != folder:
                            graph[folder].setdefault(top, []).append(os.path.relpath(path, ROOT))
    return graph


def find_cycle(graph):
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(graph[node]):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def main():
    graph = edges()
    for folder in sorted(graph):
        targets = ", ".join(sorted(graph[folder])) or "-"
        print(f"{folder} -> {targets}")
    cycle = find_cycle(graph)
    if cycle:
        print("include cycle between folders: " + " -> ".join(cycle), file=sys.stderr)
        for a, b in zip(cycle, cycle[1:]):
            print(f"  {a} includes {b} in: " + ", ".join(sorted(set(graph[a][b]))), file=sys.stderr)
        return 1
    print("no include cycle between folders")
    return 0


if __name__ == "__main__":
    sys.exit(main())
