#!/usr/bin/env python3
"""Checks that the source folders (rooms) include one another only downwards.

Usage: checkrooms.py [--docs PAGE] SRC_DIR
       checkrooms.py --expect FAULTS_FILE [--docs PAGE] SRC_DIR
           (passes when exactly those faults are found)

Each room has a level; a file may include headers of its own room and of rooms of a
lower level. The engine (exec) and the entries (schedule) are the core and may include
each other. The configuration store of app (config.h, setuptables.h) is read by every
room; the rest of app is start-up, above everything. A form header ui_NAME.h belongs
to the room of NAME.ui. Besides, the engine, the history and the entry classes of
schedule (every file but the main window's own) include no window class. A room's
CMakeLists.txt begins with its one-line description, "# ROOM: what it holds". With
--docs, the numbered list of the page's "## Layout" section names every room, a step
for each level, lowest first (an item naming config.h places app's store).
Prints each fault, then how to mend it, and exits 1 when there is one.
"""

import os
import re
import sys

# Lowest first. A new folder under src/ must be given its level here, and a line in
# the rooms list of docs/development.md. Rooms of one level do not include each other.
# The levels are spaced so that a room can go between two without renumbering.
LEVELS = {
    "text": 0,
    "physics": 0,
    "stars": 10,
    "widgets": 10,
    "app-store": 10,
    "schedule": 20,
    "exec": 20,
    "history": 30,
    "series": 30,
    "monitor": 40,
    "rehearsal": 40,
    "watch": 40,
    "remote": 50,
    "app": 90,
}
CORE = {"schedule", "exec"}
STORE = {"app/config.h", "app/setuptables.h"}
# The windows of the rooms, and the forms that belong to them.
WINDOWS = {
    "schedule/body.h",
    "schedule/ui_body.h",
    "app/mainwindow.h",
    "monitor/runmonitor.h",
    "rehearsal/rehearsalwindow.h",
    "rehearsal/ui_rehearsalwindow.h",
    "rehearsal/rehearsallauncher.h",
}
# Files that may include a window: the main window's own sources.
WINDOW_SOURCES = re.compile(r"^schedule/body[a-z]*\.(h|cpp)$")
NO_WINDOWS = {"exec", "history", "schedule"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SOURCE = re.compile(r"\.(h|hpp|cpp|cc)$")
HERE = "tests/rooms/" + os.path.basename(__file__)

MENDING = f"""
How to mend it:
- "src/X:N includes Y of room R, not below its own room": a room includes only its own and lower
  rooms. Move the code to a room high enough, or let it reach the higher room through
  an object that start-up (src/app, MainWindow) builds and hands to it, or through a
  signal of its own that start-up connects. Only if the order itself is wrong, change
  LEVELS in {HERE} and the rooms list of docs/development.md.
- "src/R/ is a room the check does not know": add the room to LEVELS in
  {HERE} at the level the line suggests (above every room it includes, below
  every room that includes it), and give it a line in the rooms list of
  docs/development.md.
- "does not begin with the room's description": its first line says in one line what
  the room holds, "# ROOM: ...".
- "src/X:N includes the window Y": the engine, the history and the entry classes know no
  window; hand them what they need as data or connect their signals in start-up."""


def room_of(path):
    """The room of a file given relative to src/, as 'room' or 'app-store'."""
    if path in STORE:
        return "app-store"
    return path.split("/", 1)[0] if "/" in path else None


def level_name(level):
    names = sorted(r for r, l in LEVELS.items() if l == level)
    return ", ".join(names)


def suggestion(room, below, above):
    """A level for an unknown room that includes rooms `below` and is included by `above`."""
    lo = max([LEVELS[r] + 1 for r in below], default=0)
    hi = min([LEVELS[r] - 1 for r in above], default=LEVELS["app"] - 1)
    includes = ", ".join(sorted(below)) or "no other room"
    included = ", ".join(sorted(above)) or "no room but start-up"
    if lo > hi:
        return (f"it includes {includes} and is included by {included}, which no level "
                f"can satisfy: one of those includes must go")
    # A level already in use keeps the rooms in the familiar steps.
    used = sorted(l for l in set(LEVELS.values()) if lo <= l <= hi and l != LEVELS["app"])
    level = used[0] if used else lo
    beside = f", beside {level_name(level)}" if level_name(level) else ""
    return (f'it includes {includes} and is included by {included}: add "{room}": {level} '
            f"to LEVELS{beside}")


def faults_in(src):
    src = os.path.abspath(src)
    files = []
    forms = {}
    for folder, _, names in os.walk(src):
        for name in names:
            rel = os.path.relpath(os.path.join(folder, name), src).replace(os.sep, "/")
            if SOURCE.search(name):
                files.append(rel)
            elif name.endswith(".ui"):
                forms["ui_" + name[:-3] + ".h"] = os.path.dirname(rel) + "/ui_" + name[:-3] + ".h"
    rooms = {name for name in os.listdir(src) if os.path.isdir(os.path.join(src, name))}
    faults = []
    unknown = {}  # room -> (rooms it includes, rooms that include it)
    for rel in sorted(files):
        own = room_of(rel)
        if own is None:
            continue
        with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for match in INCLUDE.finditer(text):
            included = match.group(1)
            at = f"src/{rel}:{text.count(chr(10), 0, match.start(1)) + 1}"
            if included in forms:
                target = forms[included]
            elif "/" in included and included.split("/", 1)[0] in rooms:
                target = included
            elif os.path.exists(os.path.join(src, os.path.dirname(rel), included)):
                target = os.path.dirname(rel) + "/" + included
            else:
                continue  # generated files (moc, resources) and the like
            there = room_of(target)
            if there is None or there == own:
                pass
            elif own not in LEVELS or there not in LEVELS:
                if own not in LEVELS:
                    unknown.setdefault(own, (set(), set()))[0].add(there)
                if there not in LEVELS:
                    unknown.setdefault(there, (set(), set()))[1].add(own)
            elif not (LEVELS[there] < LEVELS[own] or {own, there} <= CORE):
                faults.append(f'{at} includes "{included}" of room \'{there}\' (level '
                              f"{LEVELS[there]}), not below its own room '{own}' (level {LEVELS[own]})")
            if target in WINDOWS and own in NO_WINDOWS and not WINDOW_SOURCES.match(rel):
                faults.append(f'{at} includes the window "{included}"; {own} includes no window')
    for rel in files:
        own = room_of(rel)
        if own is not None and own not in LEVELS:
            unknown.setdefault(own, (set(), set()))
    for room in sorted(rooms):
        lists = os.path.join(src, room, "CMakeLists.txt")
        if os.path.exists(lists):
            with open(lists, encoding="utf-8", errors="replace") as f:
                first = f.readline()
            if not re.match(rf"# {re.escape(room)}: \S", first):
                faults.append(f'src/{room}/CMakeLists.txt does not begin with the room\'s description, "# {room}: ..."')
    for room, (below, above) in sorted(unknown.items()):
        known_below = {r for r in below if r in LEVELS}
        known_above = {r for r in above if r in LEVELS}
        faults.append(f"src/{room}/ is a room the check does not know; "
                      + suggestion(room, known_below, known_above))
    return files, faults


ITEM = re.compile(r"^(\d+)\. ")
NAMED = re.compile(r"`src/([a-z0-9_-]+)`")


def docs_faults(page, src):
    """What the rooms list of the page's Layout section gets wrong against LEVELS and src/."""
    name = os.path.join(os.path.basename(os.path.dirname(page)), os.path.basename(page))
    with open(page, encoding="utf-8") as f:
        lines = f.read().split("\n")
    items = []  # (number, [rooms])
    inside = False
    for line in lines:
        if line.startswith("## "):
            inside = line.strip() == "## Layout"
            continue
        if not inside:
            continue
        m = ITEM.match(line)
        if m:
            items.append([int(m.group(1)), line])
        elif items and line.startswith("   ") and line.strip():
            items[-1][1] += " " + line.strip()
        elif items:
            break  # the list ends at its first other line
    faults = []
    if not items:
        return [f"{name}: no rooms list (a numbered list) under \"## Layout\""]
    placed = {}
    steps = []
    for number, text in items:
        rooms = ["app-store" if r == "app" and "`config.h`" in text else r for r in NAMED.findall(text)]
        levels = sorted({LEVELS[r] for r in rooms if r in LEVELS})
        for r in rooms:
            if r not in LEVELS:
                faults.append(f"{name}: item {number} of the rooms list names src/{r}, which has no level")
            placed.setdefault(r, number)
        if len(levels) > 1:
            faults.append(f"{name}: item {number} of the rooms list holds rooms of levels "
                          + ", ".join(str(l) for l in levels) + "; an item is one level")
        steps.append((number, levels))
    for (n1, l1), (n2, l2) in zip(steps, steps[1:]):
        if l1 and l2 and max(l1) >= min(l2):
            faults.append(f"{name}: item {n2} of the rooms list is not above item {n1} in level")
    present = {d for d in os.listdir(src) if os.path.isdir(os.path.join(src, d))}
    for r in sorted(present - set(placed)):
        if r in LEVELS:
            faults.append(f"{name}: the rooms list does not name src/{r}; add it to the item of "
                          f"level {LEVELS[r]} ({level_name(LEVELS[r])})")
    return faults


def main(argv):
    docs = None
    if "--docs" in argv:
        at = argv.index("--docs")
        docs = argv[at + 1] if at + 1 < len(argv) else None
        argv = argv[:at] + argv[at + 2:]
        if docs is None:
            print(__doc__)
            return 2

    def all_faults(src):
        files, faults = faults_in(src)
        return files, faults + (docs_faults(docs, src) if docs else [])

    if len(argv) == 4 and argv[1] == "--expect":
        with open(argv[2], encoding="utf-8") as f:
            expected = [line.strip() for line in f if line.strip() and not line.startswith("#")]
        _, faults = all_faults(argv[3])
        if sorted(faults) == sorted(expected):
            print(f"the {len(faults)} faults expected are found, and no other")
            return 0
        for fault in sorted(set(expected) - set(faults)):
            print("not found: " + fault)
        for fault in sorted(set(faults) - set(expected)):
            print("not expected: " + fault)
        return 1
    if len(argv) != 2:
        print(__doc__)
        return 2
    files, faults = all_faults(argv[1])
    for fault in faults:
        print(fault)
    if faults:
        print(MENDING)
        return 1
    print(f"{len(files)} files: every include goes to its own room or one below"
          + (f"; {os.path.basename(docs)} lists the rooms in their order" if docs else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
