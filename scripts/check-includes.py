#!/usr/bin/env python3
"""The include rules of the code, checked over every quoted #include of engine/, sdk/, src/,
app/ and tools/:

  1. folder edges: a file of one folder may include files of the folders its row of ALLOWED
     names (a folder always includes itself);
  2. include loops inside the game: two or more classes of src/ that include each other
     (through their .h or .cpp) must form one of the loops of ALLOWED_LOOPS.

Prints every broken rule with the include that breaks it and exits with 1; exits with 0 and
one summary line otherwise.
  scripts/check-includes.py [ROOT]
"""
import os
import re
import subprocess
import sys
from fnmatch import fnmatch

# Folder -> the folders it may include. A folder is "engine", "sdk", "src/<subsystem>" or the
# folder of the file for everything else (app/tintora, app/tintora/hooks, tools/levelgen ...).
ALLOWED = {
    "engine": [],
    "sdk": ["engine"],
    # RoutineRunner is a single instance: the single-instance bases live in services.
    "src/core": ["engine", "sdk", "src/services"],
    # The cheat console reads the resources and the player's record.
    "src/diagnostics": ["engine", "sdk", "src/core", "src/services", "src/storage", "src/app"],
    # The player's record names the level being played and the pour sound.
    "src/storage": ["engine", "sdk", "src/core", "src/diagnostics", "src/levels", "src/app"],
    # The CDN loader and the level-set update use the launch's services and the HTTP tool.
    "src/levels": ["engine", "sdk", "src/core", "src/diagnostics", "src/services", "src/storage",
                   "src/app"],
    # The remote configuration holds the liquid-surface presets of the tubes.
    "src/services": ["engine", "sdk", "src/core", "src/diagnostics", "src/levels", "src/storage",
                     "src/puzzle"],
    # The level controller lives on the game screen and uses its widgets.
    "src/puzzle": ["engine", "sdk", "src/core", "src/diagnostics", "src/levels", "src/services",
                   "src/storage", "src/app", "src/ui"],
    "src/ui": ["engine", "sdk", "src/core", "src/diagnostics", "src/levels", "src/services",
               "src/storage", "src/app", "src/puzzle"],
    # The launch and the service wiring reach every part of the game.
    "src/app": ["engine", "sdk", "src/*"],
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
    {"src/diagnostics/cheat/CheatController", "src/diagnostics/cheat/CheatHandler",
     "src/diagnostics/cheat/CheatObject", "src/diagnostics/cheat/CheatTask",
     "src/diagnostics/cheat/CheatWindowData", "src/diagnostics/cheat/CheatWindowUIBase",
     "src/diagnostics/cheat/MainWindowUI"},
]

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
# Where the build looks for quoted includes, after the including file's own folder.
SEARCH = ["", "src/", "app/tintora/"]


def folder_of(path):
    parts = path.split("/")
    if parts[0] in ("engine", "sdk"):
        return parts[0]
    if parts[0] == "src":
        return "/".join(parts[:2])
    return os.path.dirname(path)


def rule_for(folder):
    if folder in ALLOWED:
        return ALLOWED[folder]
    for pattern, targets in ALLOWED.items():
        if fnmatch(folder, pattern):
            return targets
    return None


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
    for path in files:
        source = folder_of(path)
        targets = rule_for(source)
        with open(os.path.join(root, path), encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                target_path = resolve(known, path, m.group(1))
                if target_path is None:
                    continue  # a third-party or generated header
                target = folder_of(target_path)
                if target != source and (targets is None or
                                         not any(fnmatch(target, t) for t in targets)):
                    broken.append(f"{path}:{number}: {source} -> {target} is not an allowed "
                                  f"edge (#include \"{m.group(1)}\")")
                a, b = os.path.splitext(path)[0], os.path.splitext(target_path)[0]
                if a != b and a.startswith("src/") and b.startswith("src/"):
                    graph.setdefault(a, set()).add(b)
                    graph.setdefault(b, set())
                    via.setdefault((a, b), f"{path}:{number}")
    for part in loops(graph):
        if not any(part <= allowed for allowed in ALLOWED_LOOPS):
            edges = sorted(f"{a} -> {b} ({via[(a, b)]})" for a in part for b in graph[a]
                           if b in part)
            broken.append("include loop not allowed: " + "; ".join(edges))
    for line in broken:
        print(line)
    if broken:
        print(f"check-includes: {len(broken)} broken include rule(s)")
        return 1
    print(f"check-includes: {len(files)} files follow the include rules")
    return 0


if __name__ == "__main__":
    sys.exit(main())
