#!/usr/bin/env bash
# Tests the page's server (tests/web/server_test.py), then builds the browser version and plays
# it in headless Chromium, and in headless Firefox where it is installed (tests/web/web_test.py).
# Screenshots and the page's console go to build/web/test-out/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install-deps.sh web
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
cmake --preset emscripten >/dev/null
cmake --build --preset emscripten --parallel "${JOBS:-$(nproc)}" --target parcelhop
python3 tests/web/server_test.py
python3 tests/web/web_test.py build/web/site build/web/test-out
if command -v firefox-esr >/dev/null; then
  python3 tests/web/web_test.py --browser firefox build/web/site build/web/test-out
fi
