#!/usr/bin/env python3
"""The include rules of the code, checked over every quoted #include of engine/, sdk/, src/,
app/ and tools/:

  1. the layers of the game: every folder of src/ belongs to one layer of LAYERS (the longest
     folder of the list that holds it), and a file includes only its own layer and the layers
     below it. An include against the order is refused, and so a two-way pair of folders
     cannot arise; the count of two-way pairs is printed all the same (by layer folder and by
     top folder of src/), for CI to show;
  2. the folders outside src/: a file of one folder may include files of the folders its row of
     OUTSIDE names (a folder always includes itself);
  3. include loops inside the game: two or more classes of src/ that include each other
     (through their .h or .cpp) must form one of the loops of ALLOWED_LOOPS.

Prints every broken rule with the include that breaks it and exits with 1; exits with 0 and
the summary lines otherwise. docs/ARCHITECTURE.md explains the layers.
  scripts/check-includes.py [ROOT]
"""
import os
import re
import subprocess
import sys
from fnmatch import fnmatch

# The layers of src/, bottom to top (src/CMakeLists.txt builds one static library of each, which
# links only the libraries below it). A layer includes the engine, the stand-ins and the layers
# before it in this list, never one after it.
LAYERS = [
    "src/core",          # event bus, timers, JSON reading, text helpers, single-instance bases,
                         # the game's constants and sound ids
    "src/puzzle/model",  # the board model: tubes, the pour rule, the solver (plain values)
    "src/diagnostics",   # game logs and the log file
    "src/levels",        # level records and their readers (levels, stages, map, palette)
    "src/storage",       # the file store (MS-NRBF, encryption, atomic files), player records
    "src/services",      # settings, cloud start-up, remote configuration, backend, native
                         # bridges, analytics, ads, attribution, share
    "src/levelstore",    # the level store, the CDN loader and the level-set update
    "src/app",           # resources and pools, sound, tables, downloads, the HTTP tool
    "src/cheat",         # the cheat console
    "src/widgets",       # interface widgets the tubes are drawn with
    "src/puzzle",        # the level controller, the tubes' view, pour animation, effects
    "src/ui",            # page framework, pages, components
    "src/launch",        # the launch sequence, scenes, the service wiring
]

# Folders outside src/ -> the folders they may include. A folder is "engine", "sdk", a layer
# of src/, or the folder of the file for everything else (app/tintora, tools/levelgen ...).
OUTSIDE = {
    "engine": [],
    "sdk": ["engine"],
    "app/tintora": ["engine", "sdk", "src/*", "app/tintora/*"],
    "app/tintora/*": ["engine", "sdk", "src/*"],
    # The tools read and write the game's formats with the game's own code.
    "tools/*": ["engine", "sdk", "src/*", "tools/*"],
}

# Classes of src/ that include each other, by design. A loop found in the code must lie
# inside one of these.
ALLOWED_LOOPS = [
    # The level controller and its tubes (and the effects and resources both use).
    {"src/puzzle/GameManager", "src/puzzle/TubeController", "src/puzzle/EffectManager",
     "src/puzzle/PuzzleResources"},
    # The page framework's own loop: the page manager and its pages.
    {"src/ui/framework/PageMgr", "src/ui/framework/UIPage"},
    # Screens that open each other.
    {"src/ui/pages/GameView", "src/ui/pages/MainView"},
    {"src/ui/pages/TipMgr", "src/ui/pages/TipView"},
    # The remote-configuration catalogue and the cloud service's values it reads.
    {"src/services/remoteconfig/ConfigManager", "src/services/remoteconfig/FirebaseUtil"},
    # Backend request records that name each other.
    {"src/services/backend/DeviceData", "src/services/backend/DeviceReceiveOpenPushData"},
    {"src/services/backend/FBCPM", "src/services/backend/FBCPMData",
     "src/services/backend/FBCPMInfo"},
    # The cheat console and its windows, tasks and handlers.
    {"src/cheat/CheatController", "src/cheat/CheatHandler", "src/cheat/CheatObject",
     "src/cheat/CheatTask", "src/cheat/CheatWindowData", "src/cheat/CheatWindowUIBase",
     "src/cheat/MainWindowUI"},
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# Where the build looks for quoted includes, after the including file's own folder.
SEARCH = ["", "src/", "app/tintora/"]


def folder_of(path):
    parts = path.split("/")
    if parts[0] in ("engine", "sdk"):
        return parts[0]
    if parts[0] == "src":
        held = [layer for layer in LAYERS if path.startswith(layer + "/")]
        return max(held, key=len) if held else "/".join(parts[:2])
    return os.path.dirname(path)


def allowed(source, target):
    """Whether a file of folder `source` may include one of folder `target`."""
    if source == target:
        return True
    if source in LAYERS:
        return target in ("engine", "sdk") or (
            target in LAYERS and LAYERS.index(target) < LAYERS.index(source))
    for pattern, targets in OUTSIDE.items():
        if fnmatch(source, pattern):
            return any(fnmatch(target, t) for t in targets)
    return False


def two_way_pairs(edges, key):
    """Pairs of src/ folders (folder names mapped by `key`) that include each other."""
    folded = {(key(a), key(b)) for a, b in edges}
    return sorted((a, b) for a, b in folded if a < b and (b, a) in folded)


def our_files(root):
    listed = subprocess.run(["git", "-C", root, "ls-files", "engine", "sdk", "src", "app", "tools"],
                            capture_output=True, text=True)
    if listed.returncode == 0:
        names = listed.stdout.split()
    else:  # not a checkout: walk the folders
        names = [os.path.relpath(os.path.join(d, f), root)
                 for top in ("engine", "sdk", "src", "app", "tools")
                 for d, _, fs in os.walk(os.path.join(root, top)) for f in fs]
    return sorted(n for n in names if n.endswith((".h", ".cpp")))


def resolve(known, path, name):
    candidates = [os.path.normpath(os.path.join(os.path.dirname(path), name))]
    candidates += [base + name for base in SEARCH]
    for c in candidates:
        if c in known:
            return c
    return None


def loops(graph):
    """The strongly connected parts of more than one node (Tarjan, iterative)."""
    index, low, stack, on, found, counter = {}, {}, [], set(), [], [0]
    for start in graph:
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on.add(start)
        while work:
            node, children = work[-1]
            child = next(children, None)
            if child is not None:
                if child not in index:
                    index[child] = low[child] = counter[0]
                    counter[0] += 1
                    stack.append(child)
                    on.add(child)
                    work.append((child, iter(sorted(graph.get(child, ())))))
                elif child in on:
                    low[node] = min(low[node], index[child])
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                part = set()
                while True:
                    n = stack.pop()
                    on.discard(n)
                    part.add(n)
                    if n == node:
                        break
                if len(part) > 1:
                    found.append(part)
    return found


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    root = os.path.abspath(root)
    files = our_files(root)
    known = set(files)
    broken = []
    graph = {}
    via = {}
    folder_edges = set()
    for path in files:
        source = folder_of(path)
        if path.startswith("src/") and source not in LAYERS:
            broken.append(f"{path}: {source} is in no layer of LAYERS")
        with open(os.path.join(root, path), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target_path = resolve(known, path, m.group(1))
                if target_path is None:
                    continue  # a third-party or generated header
                target = folder_of(target_path)
                if not allowed(source, target):
                    why = ("against the layer order" if source in LAYERS and target in LAYERS
                           else "not an allowed edge")
                    broken.append(f"{path}:{number}: {source} -> {target} is {why} "
                                  f"(#include \"{m.group(1)}\")")
                if source != target and source.startswith("src/") and target.startswith("src/"):
                    folder_edges.add((source, target))
                a, b = os.path.splitext(path)[0], os.path.splitext(target_path)[0]
                if a != b and a.startswith("src/") and b.startswith("src/"):
                    graph.setdefault(a, set()).add(b)
                    graph.setdefault(b, set())
                    via.setdefault((a, b), f"{path}:{number}")
    for part in loops(graph):
        if not any(part <= allowed_loop for allowed_loop in ALLOWED_LOOPS):
            edges = sorted(f"{a} -> {b} ({via[(a, b)]})" for a in part for b in graph[a]
                           if b in part)
            broken.append("include loop not allowed: " + "; ".join(edges))
    by_layer = two_way_pairs(folder_edges, lambda f: f)
    by_top = two_way_pairs(folder_edges, lambda f: "/".join(f.split("/")[:2]))
    for a, b in by_layer + by_top:
        broken.append(f"two-way pair of src/ folders: {a} <-> {b}")
    for line in broken:
        print(line)
    used = len({(a, b) for a, b in folder_edges if a in LAYERS and b in LAYERS})
    print(f"check-includes: layers {' -> '.join(f[4:] for f in LAYERS)}")
    print(f"check-includes: {len(by_layer)} two-way folder pairs in src/ by layer, "
          f"{len(by_top)} by top folder; {used} folder edges in use between the layers")
    if broken:
        print(f"check-includes: {len(broken)} broken include rule(s)")
        return 1
    print(f"check-includes: {len(files)} files follow the include rules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
