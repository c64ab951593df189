#!/usr/bin/env bash
# Builds the game for the browser and serves it on http://127.0.0.1:8080/ (PORT=N to change).
# Open that address in Chromium or Firefox; Ctrl+C stops the server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh web
# Debian's emscripten finds its JavaScript optimiser's parser here.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset emscripten >/dev/null
cmake --build --preset emscripten --parallel "$(nproc)" --target parcelhop
exec python3 scripts/web_server.py build/web/site --port "${PORT:-8080}"
