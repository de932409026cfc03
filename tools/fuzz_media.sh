#!/usr/bin/env bash
# Mutation fuzzing of the picture, movie and sound loaders under ASan and UBSan.
# Usage: bash tools/fuzz_media.sh [minutes=20] [out dir=build-asan/fuzz]
# Seeds are the platform tests' media plus a few pictures. Crashing inputs are kept
# in OUT/crashes, hanging ones in OUT/hangs; the totals are printed at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-20}"
out="${2:-build-asan/fuzz}"
cmake -S . -B build-asan -G Ninja -DTASVILE_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build build-asan --target fuzz_media >/dev/null
mkdir -p "$out/seeds" "$out/crashes" "$out/hangs"
media=$(mktemp -d)
trap 'rm -rf "$media"' EXIT
bash tools/make_test_media.sh "$media" >/dev/null
for f in good.mp4 good.ogv good.wmv good.avi odd.avi silent.mp4 good.wav good.mp3 good.ogg good.opus \
         good.wma picture.png badts.avi badts3.avi deep10.mp4 yuv422.mp4; do
  cp "$media/$f" "$out/seeds/"
done
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
ff -f lavfi -i "testsrc=size=96x64" -frames:v 1 "$out/seeds/small.jpg"
ff -f lavfi -i "testsrc=size=96x64" -frames:v 1 -pix_fmt bgr24 "$out/seeds/small.bmp"
ff -f lavfi -i "testsrc=size=96x64" -frames:v 1 -pix_fmt rgba "$out/seeds/alpha.png"

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_AUDIODRIVER=dummy
end=$((SECONDS + minutes * 60))
tried=0 crashes=0 hangs=0 runs=0
while [ $SECONDS -lt $end ]; do
  runs=$((runs + 1))
  rm -f "$out/tried" "$out"/current.*
  status=0
  build-asan/bench/fuzz_media "$out/seeds" "$out" $((end - SECONDS)) "$RANDOM$runs" \
    >>"$out/log.txt" 2>&1 || status=$?
  tried=$((tried + $(cat "$out/tried" 2>/dev/null || echo 0)))
  if [ "$status" = 3 ]; then
    hangs=$((hangs + 1))
    mv "$out"/hang-* "$out/hangs/" 2>/dev/null || true
  elif [ "$status" != 0 ]; then
    crashes=$((crashes + 1))
    tried=$((tried + 1))
    for f in "$out"/current.*; do [ -e "$f" ] && mv "$f" "$out/crashes/crash-$runs.${f##*.}"; done
  fi
done
echo "fuzz_media: $minutes min, files tried $tried, crashes $crashes, hangs $hangs (inputs in $out)"
