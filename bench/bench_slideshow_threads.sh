#!/usr/bin/env bash
# Where the slideshow's CPU goes: the player alone on eight 4000 x 3000 JPEGs in a
# 1440 x 810 window for SECONDS, then the CPU seconds of each thread, summed by name
# (llvmpipe-N are Mesa's software renderers; "tasvile" is the window thread and the
# loaders). Run once with 3 s a picture and once with one picture left up, the
# difference is what the picture changes cost.
# Usage: bash bench/bench_slideshow_threads.sh [build dir (Release)] [seconds, default 40]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
seconds=${2:-40}
[ -x "$build/tasvile" ] || { echo "no $build/tasvile: build it first" >&2; exit 1; }
source "$here/players.sh"
start_scratch slide-threads
start_x
pictures="$work/pictures"
slide_pictures "$pictures"

run() {  # IMAGE_TIME (the stored value: 200 is 3 s a picture)
  local home pid
  home=$(slideshow_home "$pictures" "$1")
  (cd "$home/run" && exec env -u XDG_CONFIG_HOME HOME="$home" "$build/tasvile" >/dev/null 2>&1) &
  pid=$!
  sleep "$seconds"
  local tick
  tick=$(getconf CLK_TCK)
  for t in /proc/"$pid"/task/*; do
    read -r -a s < <(sed 's/.*) //' "$t/stat")
    echo "$(cat "$t/comm" | sed 's/-[0-9]*$//') $((s[11] + s[12]))"
  done | awk -v tick="$tick" '{a[$1] += $2; all += $2}
    END {for (k in a) printf "  %-12s %6.2f s\n", k, a[k] / tick; printf "  %-12s %6.2f s\n", "all", all / tick}'
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}
echo "CPU seconds by thread over $seconds s; load average $(cut -d' ' -f1-3 /proc/loadavg)"
echo "3 s a picture:"
run 200
echo "one picture left up:"
run 5000
