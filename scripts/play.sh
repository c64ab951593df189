#!/usr/bin/env bash
# Installs what playing needs, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
windowed=1
for arg in "$@"; do
  case $arg in --headless|--help|-h) windowed=0 ;; esac
done
if [ $windowed = 1 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] &&
   [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "play.sh: there is no display to open the game's window on (DISPLAY and WAYLAND_DISPLAY" >&2
  echo "are unset). Start it from a desktop session, or run it without a window:" >&2
  echo "  bash scripts/play.sh --headless --seconds 30" >&2
  exit 1
fi
bash scripts/install-deps.sh play
cmake --preset play >/dev/null
cmake --build --preset play --parallel "$(nproc)" --target parcelhop
exec ./build/play/parcelhop "$@"
