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
mkdir -p "$pictures"
for i in $(seq 8); do
  ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi \
    -i "testsrc2=size=4000x3000,noise=alls=12:allf=t,hue=h=$((i * 45))" -frames:v 1 -q:v 3 \
    "$pictures/picture$i.jpg"
done

run() {  # IMAGE_TIME (the stored value: 200 is 3 s a picture)
  local home pid
  home=$(tasvile_home)
  { printf '%s\r\n' "$pictures"; for _ in $(seq 24); do printf '\r\n'; done; } \
    >"$home/.config/Vardelium/Tasvile/zt_folderlist.txt"
  python3 - "$home/.config/Vardelium/Tasvile/zt_save.dat" "$pictures" "$1" <<'PY'
import struct, sys
b = bytearray(9104)
b[0:len(sys.argv[2].encode())] = sys.argv[2].encode()
for offset, value in [(6864, 2), (7636, 50), (7644, 100), (7652, int(sys.argv[3])), (7656, 55),
                      (7660, 255), (7664, 5), (7668, 2), (7672, 5), (7676, 1)]:
    struct.pack_into('<i', b, offset, value)
open(sys.argv[1], 'wb').write(b)
PY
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
