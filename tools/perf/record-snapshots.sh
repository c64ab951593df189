#!/usr/bin/env bash
# Plays every level the repository holds under the same input scripts and keeps each run's
# state snapshot and log, so that a change meant to leave the game as it was (a cache, an
# index, a pool) can be proven to do so:
#
#   tools/perf/record-snapshots.sh OLD_BINARY before/
#   tools/perf/record-snapshots.sh NEW_BINARY after/
#   diff -r before after && echo identical
#
# Each level is every file named in an orders.json under assets/levels and tests/data/levels,
# started with --levels and --start-level; the scripts are tools/perf/scripts/*.txt, and the
# level's own solution where the folder keeps one (solutions/levelNN.txt).
set -euo pipefail
if [[ $# -ne 2 ]]; then
  echo "usage: $0 PARCELHOP_BINARY OUT_DIR" >&2
  exit 2
fi
binary=$(realpath "$1")
out=$2
root=$(cd "$(dirname "$0")/../.." && pwd)
jobs=${JOBS:-6}
mkdir -p "$out"
out=$(realpath "$out")

# One line per run: levels folder, slot, script.
list_runs() {
  find "$root/assets/levels" "$root/tests/data/levels" -name orders.json | sort | while read -r orders; do
    dir=$(dirname "$orders")
    slots=$(python3 -c 'import json,sys
order = json.load(open(sys.argv[1])).get("loadGameLevels0") or []
print(" ".join(str(i + 1) for i, f in enumerate(order) if f))' "$orders")
    for slot in $slots; do
      for script in "$root"/tools/perf/scripts/*.txt; do
        echo "$dir $slot $script"
      done
      # The level's recorded solution, where the levels folder keeps one.
      solution=$(printf '%s/solutions/level%02d.txt' "$dir" "$slot")
      if [[ -f $solution ]]; then echo "$dir $slot $solution"; fi
    done
  done
}

run_one() {
  local dir=$1 slot=$2 script=$3
  local tag
  tag=$(realpath --relative-to="$root" "$dir" | tr '/' '_')_${slot}_$(basename "$(dirname "$script")")_$(basename "$script" .txt)
  local data
  data=$(mktemp -d)
  # The clock of the log is game time, so the log is as reproducible as the snapshot.
  "$binary" --headless --verbose --data-dir "$data" --levels "$dir" --start-level "$slot" \
    --input "$script" --seconds 32 --state-out "$out/$tag.json" >"$out/$tag.log" 2>&1 ||
    echo "exit $?" >>"$out/$tag.log"
  # The data folder's name is the one thing that differs from run to run.
  sed -i "s|$data|DATA|g" "$out/$tag.log"
  rm -rf "$data"
}
export -f run_one
export binary out root

list_runs | xargs -P "$jobs" -L 1 bash -c 'run_one "$@"' _
echo "$(find "$out" -name '*.json' | wc -l) runs recorded in $out"
