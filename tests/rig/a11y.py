#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""What assistive technology gets from the programs on a rig with a screen reader, read over
AT-SPI as a screen reader reads it.

  a11y.py listen FILE      every event of every application, a JSON line each in FILE:
                           {"t": wall-clock s, "type", "app", "role", "name", "detail1"}; prints
                           "ready" once the registry sends them; runs until ended
  a11y.py text APP NAME    the text (Text interface) of APP's first object named NAME that
                           shows on the screen and has a text
  a11y.py find APP ROLE NAME
                           succeeds when APP has an object of that role (AT-SPI role name, such
                           as "frame" or "notification") and name
"""
import json
import sys
import time

import pyatspi


def describe(accessible):
    """Role and name, read when the event arrives (the object may be gone by then)."""
    try:
        return accessible.getRoleName(), accessible.name
    except Exception:  # a defunct object: what is left is that it was there
        return "", ""


def listen(path):
    out = open(path, "a", buffering=1)

    def record(event):
        role, name = describe(event.source)
        try:
            app = event.source.getApplication().name
        except Exception:
            app = ""
        out.write(json.dumps({"t": time.time(), "type": event.type, "app": app, "role": role,
                              "name": name, "detail1": event.detail1}) + "\n")

    pyatspi.Registry.registerEventListener(record, "object", "window", "focus")
    print("ready", flush=True)
    pyatspi.Registry.start()


def applications(name):
    desktop = pyatspi.Registry.getDesktop(0)
    return [app for app in desktop if app is not None and app.name == name]


def first(app_name, test):
    for app in applications(app_name):
        found = pyatspi.utils.findDescendant(app, test)
        if found is not None:
            return found
    return None


def showing(accessible):
    return accessible.getState().contains(pyatspi.STATE_SHOWING)


def has_text(accessible):
    try:
        accessible.queryText()
        return True
    except NotImplementedError:
        return False


def main(argv):
    if len(argv) == 3 and argv[1] == "listen":
        listen(argv[2])
        return 0
    if len(argv) == 4 and argv[1] == "text":
        found = first(argv[2], lambda a: a.name == argv[3] and showing(a) and has_text(a))
        if found is None:
            print(f"a11y.py: {argv[2]} shows no object named {argv[3]!r} with a text",
                  file=sys.stderr)
            return 1
        print(found.queryText().getText(0, -1))
        return 0
    if len(argv) == 5 and argv[1] == "find":
        found = first(argv[2], lambda a: a.getRoleName() == argv[3] and a.name == argv[4])
        return 0 if found is not None else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
