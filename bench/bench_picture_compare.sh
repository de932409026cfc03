#!/usr/bin/env bash
# Decodes a generated 1920x1080 JPEG and PNG through the kit's picture path and
# through SDL2_image (bench_picture_decode), then with the ffmpeg CLI, which
# decodes with the same FFmpeg decoders and converts nothing.
# Usage: bash bench/bench_picture_compare.sh [build dir]   (a Release build gives the fair figure)
set -euo pipefail
build=${1:-build}
media=$(mktemp -d /tmp/tasvile-picture-bench.XXXXXX)
trap 'rm -rf "$media"' EXIT
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
# A photo-like test pattern (gradients, noise-free edges) as a camera would save it.
ff -f lavfi -i "testsrc2=size=1920x1080" -frames:v 1 -q:v 3 "$media/photo1080.jpg"
ff -f lavfi -i "testsrc2=size=1920x1080" -frames:v 1 "$media/photo1080.png"
ls -l "$media" | awk 'NR > 1 { print "  " $9 ": " $5 " bytes" }'

echo "== $build/bench/bench_picture_decode FILES"
"$build/bench/bench_picture_decode" "$media/photo1080.jpg" "$media/photo1080.png"

echo "== ffmpeg -threads 1 -loop 1 -i FILE -frames:v 100 -f null - (one decoding thread, as the kit; decode only)"
for f in photo1080.jpg photo1080.png; do
  s=$(date +%s%N)
  ffmpeg -nostdin -hide_banner -loglevel error -threads 1 -loop 1 -i "$media/$f" -frames:v 100 -f null -
  e=$(date +%s%N)
  awk -v f="$f" -v ns=$((e - s)) 'BEGIN { printf "%-34s %10.2f ms (the CLI start-up spread over 100)\n", f, ns / 1e8 }'
done
