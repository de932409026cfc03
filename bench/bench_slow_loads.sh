#!/usr/bin/env bash
# A movie and a sound on slow devices, made by the slow-disk shim of the end-to-end
# scripts: a disk whose first open of each file there takes 7 s (a USB disk waking;
# the look for a subtitle file beside it waits too) and shares that read 1 MB/s and
# 4 MB/s. Prints per file and device what the player made of the load, how long it
# took, and the longest window-thread frame from the request until 1 s after the load
# ended (bench_load_frames), which shows whether anything on the window thread waited
# for the device.
#
# Usage: bash bench/bench_slow_loads.sh [build dir (a Release build)]
# The files are made once into BUILD/bench-slow-media.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build-release}" && pwd)
for target in bench/bench_load_frames tests/libslow_disk.so; do
  [ -e "$build/$target" ] || { echo "no $build/$target: build it first" >&2; exit 1; }
done
source "$here/players.sh"
start_scratch slow-loads

media="$build/bench-slow-media"
mkdir -p "$media"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
[ -e "$media/film.mp4" ] || ff -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=20" \
  -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=20" -c:v libx264 -preset veryfast \
  -b:v 6M -pix_fmt yuv420p -c:a aac -ac 2 "$media/film.mp4"
[ -e "$media/tone.mp3" ] || ff -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=60" -ac 2 \
  -c:a libmp3lame -b:a 128k "$media/tone.mp3"

start_x

# run FILE VAR=VALUE...: bench_load_frames on FILE with the shim's settings given.
run() {
  local file=$1 home
  shift
  home=$(tasvile_home)
  (cd "$home/run" && HOME="$home" env -u XDG_CONFIG_HOME SLOWDISK_DIR="$media" "$@" \
    LD_PRELOAD="$build/tests/libslow_disk.so" "$build/bench/bench_load_frames" "$media/$file" 2>/dev/null)
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| file | device | this player | load ms | longest window frame ms while loading |"
echo "|---|---|---|---|---|"
for f in film.mp4 tone.mp3; do
  for device in "as it is" "first open 7 s" "1 MB/s" "4 MB/s"; do
    case "$device" in
      "as it is") settings=() ;;
      "first open 7 s") settings=(SLOWDISK_OPEN_MS=7000) ;;
      "1 MB/s") settings=(SLOWDISK_BPS=1000000) ;;
      "4 MB/s") settings=(SLOWDISK_BPS=4000000) ;;
    esac
    read -r longest load outcome < <(run "$f" "${settings[@]}")
    echo "| $f | $device | $outcome | $load | $longest |"
  done
done
echo
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
