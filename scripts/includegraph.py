#!/usr/bin/env python3
"""Prints which top-level folder includes which, and fails when the folders include each other in a
cycle or when a folder includes one that its library does not link (the LAYERS of the folder's
CMakeLists.txt, directly or through the layers below). The layers point one way only: a folder never
includes one that (directly or through others) includes it, and a header-only include cannot go
around the link check. Test, benchmark, tool and fuzz sources are not part of the program and are
left out."""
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


LAYERS = re.compile(r"^\s*LAYERS\s+([\w ]+)$", re.M)


def linked_layers(known):
    """The folders each folder's library links, directly or through the layers below."""
    direct = {}
    for folder in known:
        path = os.path.join(ROOT, folder, "CMakeLists.txt")
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                found = LAYERS.search(f.read())
            direct[folder] = set(found.group(1).split()) if found else set()

    def below(folder, seen):
        for layer in direct.get(folder, ()):
            if layer not in seen:
                seen.add(layer)
                below(layer, seen)
        return seen

    return {folder: below(folder, set()) for folder in direct}


def main():
    graph = edges()
    status = 0
    linked = linked_layers(graph)
    for folder in sorted(graph):
        if folder not in linked:
            continue
        for target in sorted(set(graph[folder]) - linked[folder]):
            print(f"{folder} includes {target}, which its library does not link, in: "
                  + ", ".join(sorted(set(graph[folder][target]))), file=sys.stderr)
            status = 1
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
    return status


if __name__ == "__main__":
    sys.exit(main())
