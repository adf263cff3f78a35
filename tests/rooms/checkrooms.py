#!/usr/bin/env python3
"""Checks that the source folders (rooms) include one another only downwards.

Usage: checkrooms.py SRC_DIR
       checkrooms.py --expect FAULTS_FILE SRC_DIR   (passes when exactly those faults are found)

Each room has a level; a file may include headers of its own room and of rooms of a
lower level. The engine (exec) and the entries (schedule) are the core and may include
each other. The configuration store of app (config.h, setuptables.h) is read by every
room; the rest of app is start-up, above everything. A form header ui_NAME.h belongs
to the room of NAME.ui. Besides, the engine, the history and the entry classes of
schedule (every file but the main window's own) include no window class.
Prints each fault and exits 1 when there is one.
"""

import os
import re
import sys

# Lowest first. A new folder under src/ must be given its level here.
LEVELS = {
    "text": 0,
    "physics": 0,
    "stars": 1,
    "widgets": 1,
    "app-store": 1,
    "schedule": 2,
    "exec": 2,
    "history": 3,
    "monitor": 4,
    "rehearsal": 4,
    "watch": 4,
    "remote": 5,
    "app": 6,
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


def room_of(path):
    """The room of a file given relative to src/, as 'room' or 'app-store'."""
    if path in STORE:
        return "app-store"
    return path.split("/", 1)[0] if "/" in path else None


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
    faults = []
    for rel in sorted(files):
        own = room_of(rel)
        if own is None:
            continue
        if own not in LEVELS:
            faults.append(f"{rel}: room '{own}' has no level in {os.path.basename(__file__)}")
            continue
        with open(os.path.join(src, rel), encoding="utf-8", errors="replace") as f:
            text = f.read()
        for included in INCLUDE.findall(text):
            if included in forms:
                target = forms[included]
            elif "/" in included:
                target = included
            elif os.path.exists(os.path.join(src, os.path.dirname(rel), included)):
                target = os.path.dirname(rel) + "/" + included
            else:
                continue  # generated files (moc, resources) and the like
            there = room_of(target)
            if there is None or there == own:
                pass
            elif there not in LEVELS:
                faults.append(f"{rel}: includes {included} of room '{there}', which has no level")
            elif not (LEVELS[there] < LEVELS[own] or {own, there} <= CORE):
                faults.append(f"{rel}: includes {included}, of the room '{there}', which is not below '{own}'")
            if target in WINDOWS and own in NO_WINDOWS and not WINDOW_SOURCES.match(rel):
                faults.append(f"{rel}: includes the window {included}")
    return files, faults


def main(argv):
    if len(argv) == 4 and argv[1] == "--expect":
        with open(argv[2], encoding="utf-8") as f:
            expected = [line.strip() for line in f if line.strip() and not line.startswith("#")]
        _, faults = faults_in(argv[3])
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
    files, faults = faults_in(argv[1])
    for fault in faults:
        print(fault)
    if faults:
        return 1
    print(f"{len(files)} files: every include goes to its own room or one below")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
