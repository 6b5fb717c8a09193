#!/usr/bin/env bash
# Starts the desktop application; without a display it runs under a virtual one and says so.
set -euo pipefail
binary=$1
shift
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: running Orvanel Vorne under xvfb-run (the window is not visible)."
  exec xvfb-run -a -s "-screen 0 1600x1000x24" "$binary" "$@"
fi
exec "$binary" "$@"
