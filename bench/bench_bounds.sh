#!/usr/bin/env bash
# Files that once took gigabytes or held the window, at their full size: this player
# beside mpv on each, one at a time on one Xvfb. Prints per file the peak resident
# memory of each player over SECONDS of play (the file given on the command line),
# their ratio, what this player made of it, and the longest window-thread frame
# from the request until 1 s after the load ended (bench_load_frames).
#
# Usage: bash bench/bench_bounds.sh [build dir (a Release build)] [seconds, default 20]
# The files are made once into BUILD/bench-bounds-media (sparse where they are
# zeros). mpv is installed with apt-get when missing; it only serves as a yardstick.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build-release}" && pwd)
seconds=${2:-20}
for target in tasvile bench/bench_load_frames; do
  [ -x "$build/$target" ] || { echo "no $build/$target: build it first" >&2; exit 1; }
done
source "$here/players.sh"
yardstick mpv
start_scratch bounds

# ---- the files, as the recipes make them -------------------------------------
media="$build/bench-bounds-media"
mkdir -p "$media"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
# once NAME COMMAND...: unless the file is there, runs the command with out set to a
# scratch name, then gives the file its name.
once() {
  local name=$1
  shift
  [ -e "$media/$name" ] && return 0
  echo "making $name..." >&2
  out="$work/part-$name"
  "$@"
  mv "$out" "$media/$name"
}
tiny() {  # PICTURE-RATE
  ff -f lavfi -i "testsrc=size=320x240:rate=$1:duration=$([ "$1" = 25 ] && echo 2 || echo 600)" \
     -f lavfi -i "sine=f=440:sample_rate=8000:samples_per_frame=1:duration=600" -c:v libx264 \
     -pix_fmt yuv420p -c:a pcm_u8 -ac 1 -f matroska "$out"
}
slow() {  # PICTURE-RATE SECONDS
  ff -f lavfi -i "testsrc=size=320x240:rate=$1" -t "$2" -c:v libx264 -pix_fmt yuv420p -f mp4 "$out"
}
silence() {
  python3 - "$out" <<'PY'
import struct, sys
data = 1900 * 1000 * 1000
with open(sys.argv[1], 'wb') as f:
    f.write(b'RIFF' + struct.pack('<I', 36 + data) + b'WAVEfmt ' +
            struct.pack('<IHHIIHH', 16, 1, 2, 48000, 48000 * 4, 4, 16) + b'data' + struct.pack('<I', data))
    f.truncate(44 + data)
PY
}
tagged() {  # 60 s of MP3 behind a 150 MB ID3 picture
  ff -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=60" -ac 2 -c:a libmp3lame -b:a 128k \
     -write_id3v2 0 "$work/plain.mp3"
  python3 - "$work/plain.mp3" "$out" <<'PY'
import struct, sys
picture = 150 * 1000 * 1000
head = b'\x00image/jpeg\x00\x03\x00'
frame = b'APIC' + struct.pack('>IH', len(head) + picture, 0) + head
size = len(frame) + picture
with open(sys.argv[2], 'wb') as f:
    f.write(b'ID3\x03\x00\x00' + bytes((size >> s) & 0x7F for s in (21, 14, 7, 0)) + frame)
    f.seek(picture, 1)
    f.write(open(sys.argv[1], 'rb').read())
PY
}
once zeros.mp3 eval 'truncate -s 1900M "$out"'
once tiny_packets.mkv tiny 25
once tiny_packets_slow.mkv tiny 0.1
once huge.mkv eval 'ff -f lavfi -i color=c=blue:size=16000x16000:rate=1 -t 3 -c:v png -compression_level 1 -f matroska "$out"'
once silence.wav silence
once tagged.mp3 tagged
once slow50.mp4 slow 1/50 150
once slow10.mp4 slow 1/10 30
once tone.mp3 eval 'ff -f lavfi -i sine=frequency=440:sample_rate=44100:duration=60 -ac 2 -c:a libmp3lame -b:a 128k -f mp3 "$out"'
# tone.mp3: an ordinary sound, for each player's own floor.
files=(tone.mp3 zeros.mp3 tiny_packets.mkv tiny_packets_slow.mkv huge.mkv silence.wav tagged.mp3 slow50.mp4 slow10.mp4)

start_x

# peak KB: runs COMMAND... for $seconds (or until it ends) and prints its peak RSS.
peak() {
  "$@" >/dev/null 2>&1 &
  local pid=$! kb=0 now end=$((SECONDS + seconds))
  while [ $SECONDS -lt $end ] && kill -0 "$pid" 2>/dev/null; do
    now=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status" 2>/dev/null || echo 0)
    [ "${now:-0}" -gt "$kb" ] && kb=$now
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  echo "$kb"
}
# This player started from an empty folder, with its settings in a fresh home and
# Matroska among the movie extensions, as a user would add it.
home_with_mkv() {
  local home
  home=$(tasvile_home)
  printf '%s\r\n' Video .avi .mp4 .ogv .wmv .divx .mkv '' '' '' Sound .wav .mp3 .wma \
    '' '' '' '' '' '' '' '' '' '' '' > "$home/.config/Vardelium/Tasvile/zt_ext.txt"
  echo "$home"
}
run_tasvile() {
  local home
  home=$(home_with_mkv)
  (cd "$home/run" && HOME="$home" peak env -u XDG_CONFIG_HOME "$build/tasvile" "$1")
}
run_frames() {
  local home
  home=$(home_with_mkv)
  (cd "$home/run" && HOME="$home" env -u XDG_CONFIG_HOME "$build/bench/bench_load_frames" "$1" 2>/dev/null)
}
run_mpv() {
  peak mpv --no-config --really-quiet --vo=gpu --gpu-sw=yes --hwdec=no --ao=null \
    --geometry=1440x810+0+0 --force-window=yes --no-osc "$1"
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| file | size | peak RSS MB this / mpv | ratio | this player | longest window frame ms while loading | load ms |"
echo "|---|---|---|---|---|---|---|"
for f in "${files[@]}"; do
  path="$media/$f"
  ours=$(run_tasvile "$path")
  theirs=$(run_mpv "$path")
  read -r longest load outcome < <(run_frames "$path")
  size=$(du -h --apparent-size "$path" | cut -f1)
  ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }')
  echo "| $f | $size | $((ours / 1024)) / $((theirs / 1024)) | $ratio | $outcome | $longest | $load |"
done
echo
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "peak RSS over $seconds s of play with the file on the command line; mpv with a window (--force-window=yes)"
