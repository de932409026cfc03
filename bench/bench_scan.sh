#!/usr/bin/env bash
# The library scan beside `find` over the same tree: 25 folders, depth 2, 60,000 files.
# Prints the times, then the directory reads (getdents64 calls, strace -c -f) of one
# scan and of one find, and the ratios.
# Usage: bash bench/bench_scan.sh [build dir]   (a Release build gives the fair figure)
set -euo pipefail
build=${1:-build}
tree=$(mktemp -d /tmp/tasvile-scan-tree.XXXXXX)
trap 'rm -rf "$tree"' EXIT
if ! command -v strace >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends strace
fi
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"

echo "== rescan_library: TASVILE_SCAN_TREE=$tree $build/bench/bench_scan"
TASVILE_SCAN_TREE="$tree" "$build/bench/bench_scan" --benchmark_format=csv 2>/dev/null | tee "$tree.csv"
scan_ms=$(awk -F, '/BM_RescanLibrary/ { print $3 }' "$tree.csv")  # real time per scan, ms
rm -f "$tree.csv"
first_ms=$(TASVILE_SCAN_TREE="$tree" "$build/bench/bench_scan" --once)
echo "first scan of a run (list pages not yet touched): $first_ms ms"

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
find_us=$(best_us find "$tree" -type f)
printf '%-52s %8d.%03d ms\n' "find TREE -type f" $((find_us / 1000)) $((find_us % 1000))
us=$(best_us find "$tree" -type f "${patterns[@]}")
printf '%-52s %8d.%03d ms\n' "find TREE -type f -iname (the 11 extensions)" $((us / 1000)) $((us % 1000))

# getdents64 calls of one run: the calls column of strace's summary.
reads() {
  strace -f -c -e trace=getdents64 -o "$tree/strace.txt" "$@" > /dev/null
  awk '$NF == "getdents64" { print $4 }' "$tree/strace.txt"
}
scan_calls=$(TASVILE_SCAN_TREE="$tree" reads "$build/bench/bench_scan" --once)
find_calls=$(reads find "$tree" -type f)
echo
echo "== directory reads (getdents64 calls, strace -c -f)"
printf '%-52s %8s\n' "one rescan_library (and making the settings folder)" "$scan_calls"
printf '%-52s %8s\n' "find TREE -type f" "$find_calls"
echo
awk -v s="$scan_ms" -v o="$first_ms" -v f="$find_us" -v sc="$scan_calls" -v fc="$find_calls" 'BEGIN {
  printf "scan / find: time %.2f (first scan %.2f), getdents64 calls %.2f\n", s / (f / 1000),
         o / (f / 1000), sc / fc }'
