#!/usr/bin/env bash
# What a sound costs under a still picture, where the loop rests between the picture's
# changes: builds of this player side by side, the order turned each round. A
# 1920 x 1080 picture (the only one of its folder, 15.9 s a showing) with a long sound
# given on the command line, in a 1440 x 810 window on Xvfb; CPU seconds (user + system,
# all threads) over SECONDS of play from 5 s after the start (play_measure.py).
# Usage: bash bench/bench_resting_sound.sh BUILD_A BUILD_B... (SECONDS_PLAYED=30 ROUNDS=3 in the
# environment)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done
seconds=${SECONDS_PLAYED:-30}
rounds=${ROUNDS:-3}
for b in "${builds[@]}"; do [ -x "$b/tasvile" ] || { echo "no $b/tasvile" >&2; exit 1; }; done
source "$here/players.sh"
start_scratch resting
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
mkdir -p "$work/pictures"
ff -f lavfi -i "testsrc2=size=1920x1080" -frames:v 1 -q:v 3 "$work/pictures/still.jpg"
ff -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=$((seconds + 20))" -ac 2 -c:a libmp3lame \
   -b:a 192k "$work/sound.mp3"
start_x
results="$work/results"
: >"$results"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
n=${#builds[@]}
for round in $(seq 0 $((rounds - 1))); do
  for i in $(seq 0 $((n - 1))); do
    which=$(((i + round) % n))
    build=${builds[$which]}
    echo "round $((round + 1)): $build" >&2
    home=$(slideshow_home "$work/pictures" 1060)
    read -r cpu rss _ < <(cd "$home/run" && env -u XDG_CONFIG_HOME HOME="$home" \
      python3 "$here/play_measure.py" "$seconds" sound "$build/tasvile" "$work/sound.mp3")
    echo "$which $cpu $rss" >>"$results"
    rm -rf "$home"
  done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
python3 - "$results" "$seconds" "$load_before" "$load_after" "${builds[@]}" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
builds = sys.argv[5:]
cpu = [[float(r[1]) for r in rows if r[0] == str(i)] for i in range(len(builds))]
print(f"A sound under a still picture: CPU s per {sys.argv[2]} s (user+system, all threads); "
      f"load average before {sys.argv[3]}, after {sys.argv[4]}")
print()
print("| build | CPU per round | median | median / first |")
print("|---|---|---|---|")
first = statistics.median(cpu[0])
for name, values in zip(builds, cpu):
    print(f"| {name} | {' '.join('%.2f' % v for v in values)} | {statistics.median(values):.2f} "
          f"| {statistics.median(values) / first:.2f} |")
PY
