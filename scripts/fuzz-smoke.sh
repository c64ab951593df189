#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, ASan + UBSan) and runs each from its seeds for a short
# while: SECONDS each (default 30). Any finding fails the run and leaves its input in the log.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
seconds=${1:-30}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --parallel "$(nproc)" --target nrbf_reader_fuzz level_asset_fuzz \
  remote_values_fuzz
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run() {  # run NAME DICT SEEDS
  mkdir -p "$work/$1"
  echo "fuzz: $1 for ${seconds}s"
  (cd "$work" && "$root/build/fuzz/fuzz/$1" -dict="$root/fuzz/$2" -max_total_time="$seconds" \
    -print_final_stats=1 "$work/$1" "$root/fuzz/corpus/$3" 2>&1) > "$work/$1.log" || {
    tail -60 "$work/$1.log"; echo "fuzz: $1 found a fault"; exit 1; }
  grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$work/$1.log"
}
run nrbf_reader_fuzz nrbf.dict nrbf
run level_asset_fuzz level.dict level
run remote_values_fuzz json.dict remote
