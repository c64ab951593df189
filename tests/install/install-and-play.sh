#!/usr/bin/env bash
# Installs the game to a fresh prefix (or unpacks its packages), then plays level 1 headless
# from there, far from the source and build trees.
#   install-and-play.sh BUILD_DIR prefix|packages
set -euo pipefail
build=$1
mode=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Level 1 from the first swipe to the delivery.
cat > "$work/level1.txt" <<'SCRIPT'
3.0 swipe right
3.8 swipe up
7.0 swipe up
7.8 swipe left
8.6 swipe up
14.2 swipe up
SCRIPT

play() {  # play GAME_BINARY
  local data="$work/data-$RANDOM"
  mkdir -p "$data"
  (cd "$work" && "$1" --headless --data-dir "$data" --input "$work/level1.txt" --seconds 24 \
      --state-out "$data/state.json" > "$data/out.txt" 2>&1) || {
    echo "FAIL: $1 exited $?"; cat "$data/out.txt"; exit 1; }
  grep -q '"packagesDelivered": 5' "$data/state.json" || {
    echo "FAIL: $1 did not deliver level 1's five packages"; cat "$data/out.txt"; exit 1; }
  grep -q 'Delivery: 5 packages delivered, the level ends' "$data/out.txt" || {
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
    for lib in libsdl2 fonts-dejavu-core; do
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
