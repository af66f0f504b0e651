#!/bin/sh
# Runs a window test on a virtual X server under openbox, a real window
# manager that reads the windows' hints and draws their frames. Exit status 77
# (skipped) where openbox or the X tools are not installed.
for tool in openbox xvfb-run xprop xdotool; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
exec xvfb-run -a -s "-screen 0 1280x900x24" sh -c 'openbox --sm-disable >/dev/null 2>&1 & exec "$@"' sh "$@"
