#!/usr/bin/env bash
# The playback engine on generated media, under a private X server.
# Usage: bash bench/bench_engine.sh [build dir] [benchmark options]   (a Release build gives the fair figure)
set -euo pipefail
build=${1:-build}
media=$(mktemp -d /tmp/tasvile-engine-media.XXXXXX)
trap 'rm -rf "$media"' EXIT
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
mkdir -p "$media/long1080" "$media/clips" "$media/pictures"
tone() { echo "sine=frequency=440:sample_rate=48000:duration=$1"; }
# 40 s of 1080p at 30 frames per second with sound.
ff -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=40" -f lavfi -i "$(tone 40)" \
   -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 "$media/long1080/long.mp4"
# Short items for unattended play: 1080p movies and a sound, in order.
for i in 1 2 3; do
  ff -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=6" -f lavfi -i "$(tone 6)" \
     -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 "$media/clips/m$i.mp4"
done
ff -f lavfi -i "$(tone 8)" -ac 2 -c:a libmp3lame -b:a 128k "$media/clips/s1.mp3"
# Large pictures, so that each load is real work.
for i in 1 2 3 4 5 6; do
  ff -f lavfi -i "mandelbrot=size=2560x1440:rate=1:start_scale=$((i)).0" -frames:v 1 "$media/pictures/p$i.jpg"
done
# A short movie with a subtitle file beside it: 500 MB of empty lines; 5000 cues whose
# every line is as long as a line can be; and an ordinary file of 1500 cues.
for kind in newlines dense real; do
  mkdir -p "$media/srt_$kind"
  ff -f lavfi -i "testsrc2=size=320x240:rate=30:duration=2" -c:v libx264 -preset veryfast \
     -pix_fmt yuv420p "$media/srt_$kind/clip.mp4"
done
head -c 500M /dev/zero | tr '\0' '\n' > "$media/srt_newlines/clip.srt"
python3 - "$media" <<'PY'
import sys
def t(ms): return "%02d:%02d:%02d,%03d" % (ms // 3600000, ms // 60000 % 60, ms // 1000 % 60, ms % 1000)
with open(sys.argv[1] + "/srt_dense/clip.srt", "w", newline="") as f:
    for c in range(5000):
        f.write("%0249d\n%s --> %s%s\n%s\n%s\n%s\n\n" % (c + 1, t(c * 1000), t(c * 1000 + 900), "x" * 220,
                "a" * 249, "b" * 249, "c" * 249))
with open(sys.argv[1] + "/srt_real/clip.srt", "w", newline="") as f:
    for c in range(1500):
        f.write("%d\r\n%s --> %s\r\nLine %d of an ordinary subtitle file\r\n\r\n" % (c + 1, t(c * 2000), t(c * 2000 + 1500), c))
PY
echo "== TASVILE_BENCH_MEDIA=$media xvfb-run -a $build/bench/bench_engine"
TASVILE_BENCH_MEDIA="$media" SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1080x24" \
  "$build/bench/bench_engine" "${@:2}"
