#!/usr/bin/env bash
# Installs the game to a fresh prefix (or unpacks its packages), then plays level 1 headless
# from there, far from the source and build trees.
#   install-and-play.sh BUILD_DIR prefix|packages
set -euo pipefail
build=$1
mode=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Level 1 played by its recorded shortest solution, which also says how many packages it delivers.
solution="$(cd "$(dirname "$0")/../.." && pwd)/assets/levels/solutions/level01.txt"
cp "$solution" "$work/level1.txt"
packages=$(sed -n 's/.* \([0-9][0-9]*\) packages delivered.*/\1/p' "$solution" | head -n 1)
last=$(awk '$1 ~ /^[0-9.]+$/ { t = $1 } END { print int(t) }' "$solution")
test -n "$packages" || { echo "FAIL: $solution does not say how many packages it delivers"; exit 1; }

play() {  # play GAME_BINARY
  local data="$work/data-$RANDOM"
  mkdir -p "$data"
  (cd "$work" && "$1" --headless --data-dir "$data" --input "$work/level1.txt" --seconds $((last + 10)) \
      --state-out "$data/state.json" > "$data/out.txt" 2>&1) || {
    echo "FAIL: $1 exited $?"; cat "$data/out.txt"; exit 1; }
  grep -q "\"packagesDelivered\": $packages" "$data/state.json" || {
    echo "FAIL: $1 did not deliver level 1's $packages packages"; cat "$data/out.txt"; exit 1; }
  grep -q "Delivery: $packages packages delivered, the level ends" "$data/out.txt" || {
    echo "FAIL: no delivery line from $1"; cat "$data/out.txt"; exit 1; }
  echo "ok: $1 played level 1"
}

case $mode in
  prefix)
    cmake --install "$build" --prefix "$work/prefix" > "$work/install.txt"
    test -x "$work/prefix/bin/parcelhop"
    test -f "$work/prefix/share/parcelhop/assets/levels/orders.json"
    test -f "$work/prefix/share/applications/parcelhop.desktop"
    play "$work/prefix/bin/parcelhop"
    # Moved as a whole, it still finds its files.
    mv "$work/prefix" "$work/moved"
    play "$work/moved/bin/parcelhop"
    ;;
  packages)
    (cd "$work" && cpack --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.txt") || {
      cat "$work/cpack.txt"; exit 1; }
    deb=$(ls "$work"/out/*.deb)
    tgz=$(ls "$work"/out/*.tar.gz)
    dpkg-deb --field "$deb" Depends | tee "$work/depends.txt"
    for lib in libsdl2 libegl1 fonts-dejavu-core; do
      grep -q "$lib" "$work/depends.txt" || { echo "FAIL: the .deb does not depend on $lib"; exit 1; }
    done
    mkdir "$work/deb" "$work/tgz"
    dpkg-deb -x "$deb" "$work/deb"
    play "$work/deb/usr/bin/parcelhop"
    tar -xzf "$tgz" -C "$work/tgz"
    play "$(ls -d "$work"/tgz/*/)bin/parcelhop"
    ;;
  *) echo "usage: $0 BUILD_DIR prefix|packages"; exit 2 ;;
esac
