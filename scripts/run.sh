#!/usr/bin/env bash
# Starts the desktop application; without a display it runs under a virtual one and says so.
set -euo pipefail
binary=$1
shift
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running Orvanel Vorne under xvfb-run (the window is not visible)."
  echo "It keeps running until you press Ctrl+C. To see the page in a browser instead, run \`make web\` (http://127.0.0.1:5180)."
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$binary" "$@"
fi
exec "$binary" "$@"
