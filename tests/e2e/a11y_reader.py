#!/usr/bin/python3
"""Reads a program's accessible tree over the session's AT-SPI bus, as a
screen reader does, for the end-to-end tests.

  a11y_reader.py fields PID TITLE
      one line per text field shown in the window TITLE:
      NAME|LABELLED-BY|DESCRIPTION|OFFSET
      where LABELLED-BY is the name of the object its Label relation points
      to and OFFSET how far (pixels) that label's middle is from the
      field's, up or down.
  a11y_reader.py tabs PID COUNT
      presses Tab COUNT times with xdotool and after each prints the focused
      object as ROLE<TAB>NAME, once the focus has moved.
"""
import subprocess
import sys
import time

import pyatspi

TEXT_ROLES = {pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY}


def application(pid):
    # The program registers with the bus a moment after its window shows.
    deadline = time.monotonic() + 20
    while time.monotonic() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == pid:
                return app
        time.sleep(0.2)
    sys.exit(f"no accessible application of process {pid} on the bus")


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def walk(node):
    """The node and what is shown under it: a hidden window or frame is passed over whole."""
    yield node
    for child in node:
        if child is not None and showing(child):
            yield from walk(child)


def window(app, title):
    for node in app:
        if node is not None and node.name == title and showing(node):
            return node
    sys.exit(f"no window named {title} is shown")


def middle(node):
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.y + box.height / 2


def fields(pid, title):
    for node in walk(window(application(pid), title)):
        if node.getRole() not in TEXT_ROLES:
            continue
        labels = [target for relation in node.getRelationSet()
                  if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
                  for target in (relation.getTarget(i) for i in range(relation.getNTargets()))]
        label = labels[0].name if labels else ""
        offset = round(abs(middle(labels[0]) - middle(node))) if labels else -1
        print(f"{node.name}|{label}|{node.description}|{offset}", flush=True)


def focused(app):
    for node in walk(app):
        if node.getRole() != pyatspi.ROLE_FRAME and node.getState().contains(pyatspi.STATE_FOCUSED):
            return node
    return None


def tabs(pid, count):
    app = application(pid)
    before = focused(app)
    for _ in range(count):
        subprocess.run(["xdotool", "key", "Tab"], check=True)
        deadline = time.monotonic() + 10
        now = focused(app)
        while now == before and time.monotonic() < deadline:
            time.sleep(0.05)
            now = focused(app)
        if now is None or now == before:
            sys.exit("Tab did not move the focus")
        print(f"{now.getRoleName()}\t{now.name}", flush=True)
        before = now


def main():
    command, pid = sys.argv[1], int(sys.argv[2])
    if command == "fields":
        fields(pid, sys.argv[3])
    elif command == "tabs":
        tabs(pid, int(sys.argv[3]))
    else:
        sys.exit(__doc__)


main()
