#!/usr/bin/env bash
# The library scan beside `find` over the same tree: 25 folders, depth 2, 60,000 files.
# Usage: bash bench/bench_scan.sh [build dir]   (a Release build gives the fair figure)
set -euo pipefail
build=${1:-build}
tree=$(mktemp -d /tmp/tasvile-scan-tree.XXXXXX)
trap 'rm -rf "$tree"' EXIT

echo "== rescan_library: TASVILE_SCAN_TREE=$tree $build/bench/bench_scan"
TASVILE_SCAN_TREE="$tree" "$build/bench/bench_scan"

# Best of five, in microseconds.
best_us() {
  local best=0 s e t
  for _ in 1 2 3 4 5; do
    s=$(date +%s%N); "$@" > /dev/null; e=$(date +%s%N)
    t=$(( (e - s) / 1000 ))
    if [ "$best" -eq 0 ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}
patterns=( \( -iname '*.avi' -o -iname '*.mp4' -o -iname '*.ogv' -o -iname '*.wmv' -o -iname '*.divx'
              -o -iname '*.wav' -o -iname '*.mp3' -o -iname '*.wma'
              -o -iname '*.jpg' -o -iname '*.png' -o -iname '*.bmp' \) )
echo
echo "== find over the same tree (warm cache, best of 5)"
echo "files in the tree: $(find "$tree" -path "$tree/settings" -prune -o -type f -print | wc -l)"
us=$(best_us find "$tree" -type f)
printf '%-52s %8d.%03d ms\n' "find TREE -type f" $((us / 1000)) $((us % 1000))
us=$(best_us find "$tree" -type f "${patterns[@]}")
printf '%-52s %8d.%03d ms\n' "find TREE -type f -iname (the 11 extensions)" $((us / 1000)) $((us % 1000))
