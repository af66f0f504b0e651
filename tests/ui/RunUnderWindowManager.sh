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
# The test starts once openbox manages the screen (it names itself on the root
# window), so that a busy machine cannot map the first window before it.
exec xvfb-run -a -s "-screen 0 1280x900x24" sh -c '
  openbox --sm-disable >/dev/null 2>&1 &
  tries=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; do
    tries=$((tries + 1))
    [ "$tries" -ge 200 ] && break
    sleep 0.05
  done
  exec "$@"' sh "$@"
