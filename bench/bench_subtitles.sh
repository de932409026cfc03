#!/usr/bin/env bash
# The subtitle step per frame, and beside it the ffmpeg CLI burning the same kind of
# subtitles (a new cue every 0.5 s) into 1920x1080 frames at 60 per second, less the
# same run without subtitles: CPU ms per frame for each.
# Usage: bash bench/bench_subtitles.sh [build dir]   (a Release build gives the fair figure)
set -euo pipefail
build=${1:-build}
work=$(mktemp -d /tmp/tasvile-subtitles-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

echo "== SDL_AUDIODRIVER=dummy xvfb-run -a $build/bench/bench_subtitles"
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bench/bench_subtitles"

python3 - "$work/cues.srt" <<'PY'
import sys
with open(sys.argv[1], "w", newline="") as f:
    for c in range(60):
        def t(ms): return "%02d:%02d:%02d,%03d" % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, ms % 1000)
        f.write("%d\r\n%s --> %s\r\nLine %d of the subtitles, long enough to be a real one\r\n\r\n"
                % (c + 1, t(c * 500), t(c * 500 + 5000), c))
PY
frames=1800
cpu() {  # user+system seconds of one ffmpeg run
  /usr/bin/time -f "%U %S" ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -filter_threads 1 \
    -f lavfi -i "color=c=blue:size=1920x1080:rate=60:duration=30" "$@" -f null - 2>&1 | tail -n 1 |
    awk '{ print $1 + $2 }'
}
plain=$(cpu)
burnt=$(cpu -vf "subtitles=$work/cues.srt")
echo "== ffmpeg -threads 1 -f lavfi -i color=1920x1080:rate=60:duration=30 [-vf subtitles=cues.srt] -f null -"
awk -v p="$plain" -v b="$burnt" -v n="$frames" 'BEGIN {
  printf "ffmpeg without subtitles: %.3f ms/frame; with: %.3f ms/frame; subtitles alone: %.3f ms/frame\n",
         p * 1000 / n, b * 1000 / n, (b - p) * 1000 / n }'
