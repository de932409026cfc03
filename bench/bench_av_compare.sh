#!/usr/bin/env bash
# Plays 20 s of a generated 1080p H.264 movie through the kit (bench_av_play) and
# decodes the same file flat out with the ffmpeg CLI (the decode limit), both
# under GNU time. Usage: bash bench/bench_av_compare.sh [build dir]
set -euo pipefail
build=${1:-build}
media=$(mktemp -d /tmp/tasvile-av-bench.XXXXXX)
trap 'rm -rf "$media"' EXIT
file="$media/movie1080.mp4"
ffmpeg -nostdin -hide_banner -loglevel error -y \
  -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=30" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=30" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 "$file"
# GNU time (Debian package "time") adds the process totals; without it the kit's
# own figures still print.
timer=()
[ -x /usr/bin/time ] && timer=(/usr/bin/time -f "  wall %e s, user %U s, system %S s, peak RSS %M KB")
measure() { "${timer[@]}" "$@"; }
echo "== kit: $build/bench/bench_av_play FILE 20 (Xvfb, SDL_AUDIODRIVER=dummy)"
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1080x24" \
  "${timer[@]}" "$build/bench/bench_av_play" "$file" 20
echo "== kit, frames taken but not drawn: $build/bench/bench_av_play FILE 20 nodraw"
SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1920x1080x24" \
  "${timer[@]}" "$build/bench/bench_av_play" "$file" 20 nodraw
echo "== decode limit: ffmpeg -i FILE -f null -"
measure ffmpeg -nostdin -hide_banner -loglevel error -i "$file" -f null -
echo "== the same 20 s decoded in real time: ffmpeg -re -t 20 -i FILE -f null -"
measure ffmpeg -nostdin -hide_banner -loglevel error -re -t 20 -i "$file" -f null -
