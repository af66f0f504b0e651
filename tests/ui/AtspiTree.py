"""Prints, as JSON, what a screen reader reads of one program over AT-SPI:
every object under the program's windows with its window's name, role, name,
description and whether it can take the focus and shows. Prints nothing while
the program has not yet registered."""
import json
import sys

import pyatspi


def walk(node, window, out):
    states = node.getState()
    out.append({
        "window": window,
        "role": node.getRoleName(),
        "name": node.name or "",
        "description": node.description or "",
        "focusable": states.contains(pyatspi.STATE_FOCUSABLE),
        "showing": states.contains(pyatspi.STATE_SHOWING),
    })
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            walk(child, window, out)


def main():
    pid = int(sys.argv[1])
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.get_process_id() != pid:
            continue
        out = []
        for index in range(app.childCount):
            window = app.getChildAtIndex(index)
            walk(window, window.name or "", out)
        print(json.dumps(out))


main()
