#!/bin/sh
# Runs a window test on a virtual X server with its own D-Bus session and
# AT-SPI bus, the way a screen reader meets the program. Exit status 77
# (skipped) where the tools are not installed.
for tool in dbus-run-session xvfb-run /usr/libexec/at-spi-bus-launcher /usr/bin/python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "$tool is not installed: skipped"
    exit 77
  fi
done
if ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
  echo "python3-pyatspi is not installed: skipped"
  exit 77
fi
# The test starts once the accessibility bus answers, so that a busy machine
# cannot start the program before the bus is there.
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1280x900x24" sh -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  tries=0
  until dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
      >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -ge 200 ] && break
    sleep 0.05
  done
  exec "$@"' sh "$@"
