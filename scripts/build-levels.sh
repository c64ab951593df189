#!/usr/bin/env bash
# Rebuilds every shipped level from its sketch, proves each one solvable and records its
# shortest solution beside it. Run after editing a sketch; commit the assets and solutions.
set -euo pipefail
cd "$(dirname "$0")/.."
tool=build/default/parcelhop-levels
[ -x "$tool" ] || cmake --build --preset default --target parcelhop-levels
sketches=assets/levels/sketches
out=assets/levels/game
mkdir -p "$out" assets/levels/solutions
for sketch in "$sketches"/level*.txt; do
  name=$(basename "$sketch" .txt)
  "$tool" build "$sketch" -o "$out/$name.json"
done
"$tool" check --solutions assets/levels/solutions "$out"/level*.json | grep -v '^[0-9#]'
"$tool" playthrough --solutions assets/levels/solutions -o assets/levels/solutions/playthrough.txt
