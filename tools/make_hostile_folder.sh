#!/usr/bin/env bash
# A media folder and a picture folder of good items among hostile and damaged ones,
# for the end-to-end test and the soak.
# Usage: make_hostile_folder.sh CLIPS PICTURES [GOOD] [MEDIA]
# GOOD clips (default 6) of 1 to 3 s in the default extensions, named so that in
# order the hostile files fall between them; the hostile files come from
# make_test_media.sh (playlists, a concat script, damaged stamps and frames, 10-bit,
# 4:2:2, random and empty files), made in MEDIA (default: a folder of its own, made
# anew), plus a FIFO.
set -euo pipefail
clips="$1"
pictures="$2"
good="${3:-6}"
here=$(cd "$(dirname "$0")" && pwd)
media="${4:-}"
if [ -z "$media" ]; then
  media=$(mktemp -d)
  trap 'rm -rf "$media"' EXIT
fi
bash "$here/make_test_media.sh" "$media" >/dev/null
mkdir -p "$clips" "$pictures"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

colours=(red green blue yellow cyan magenta white orange)
for i in $(seq 1 "$good"); do
  n=$(printf '%03d' "$i")
  d=$((1 + RANDOM % 3))
  c=${colours[$((RANDOM % ${#colours[@]}))]}
  v="color=c=$c:size=320x240:rate=25:duration=$d"
  a="sine=frequency=$((300 + RANDOM % 600)):sample_rate=44100:duration=$d"
  case $((i % 6)) in
    0) ff -f lavfi -i "$v" -f lavfi -i "$a" -c:v libx264 -preset veryfast -pix_fmt yuv420p \
          -c:a aac -ac 2 -shortest "$clips/${n}_clip.mp4" ;;
    1) ff -f lavfi -i "$v" -f lavfi -i "$a" -c:v libtheora -q:v 5 -c:a libvorbis -ac 2 "$clips/${n}_clip.ogv" ;;
    2) ff -f lavfi -i "$v" -f lavfi -i "$a" -c:v mpeg4 -vtag xvid -q:v 5 -c:a libmp3lame -ac 2 "$clips/${n}_clip.avi" ;;
    3) ff -f lavfi -i "$v" -f lavfi -i "$a" -c:v wmv2 -b:v 300k -c:a wmav2 -ac 2 "$clips/${n}_clip.wmv" ;;
    4) ff -f lavfi -i "$a" -ac 2 -c:a pcm_s16le "$clips/${n}_tone.wav" ;;
    5) ff -f lavfi -i "$a" -ac 2 -c:a libmp3lame -b:a 96k "$clips/${n}_tone.mp3" ;;
  esac
done

# The hostile ones, spread between the good ones by name.
i=0
for f in live.mp4 vod.mp4 concat.mp4 badts.avi badts3.avi flipped.mp4 deep10.mp4 yuv422.mp4 \
         truncated.mp4 random.mp4 empty.mp4 random.mp3; do
  i=$((i + 1))
  cp "$media/$f" "$clips/$(printf '%03d' $(( (i * good) / 12 )))_x_$f"
done
cp "$media/seg0.ts" "$media/good.mp4" "$clips/"  # what the playlists and the script name
mkfifo "$clips/$(printf '%03d' $((good / 2)))_x_fifo.mp4"
: > "$clips/$(printf '%03d' $((good / 3)))_x_empty.wav"

for i in 1 2 3 4; do
  ff -f lavfi -i "testsrc=size=$((160 + 40 * i))x$((120 + 30 * i))" -frames:v 1 "$pictures/p$i.png"
  ff -f lavfi -i "testsrc2=size=320x240" -frames:v 1 "$pictures/q$i.jpg"
done
ff -f lavfi -i "testsrc=size=200x150" -frames:v 1 -pix_fmt bgr24 "$pictures/r1.bmp"
python3 - "$pictures" <<'PY'
import os, random, struct, sys, zlib
d = sys.argv[1]
png = open(os.path.join(d, 'p1.png'), 'rb').read()
open(os.path.join(d, 'x_truncated.png'), 'wb').write(png[:len(png) // 2])
# The first chunk after IHDR claims a length past the end of the file.
b = bytearray(png)
b[33:37] = struct.pack('>I', 0x7fff0000)
open(os.path.join(d, 'x_chunk_past_end.png'), 'wb').write(b)
# A header claiming 60000 x 60000, with a valid CRC.
ihdr = b'IHDR' + struct.pack('>IIBBBBB', 60000, 60000, 8, 2, 0, 0, 0)
head = b'\x89PNG\r\n\x1a\n' + struct.pack('>I', 13) + ihdr + struct.pack('>I', zlib.crc32(ihdr))
open(os.path.join(d, 'x_huge.png'), 'wb').write(head + png[33:])
bmp = bytearray(open(os.path.join(d, 'r1.bmp'), 'rb').read())
struct.pack_into('<ii', bmp, 18, 160, 16777336)  # width, height far past the data
open(os.path.join(d, 'x_tall.bmp'), 'wb').write(bmp)
open(os.path.join(d, 'x_random.jpg'), 'wb').write(bytes(random.randrange(256) for _ in range(5000)))
jpg = bytearray(open(os.path.join(d, 'q1.jpg'), 'rb').read())
for j in range(600, len(jpg), 53):
    jpg[j] ^= 0x20
open(os.path.join(d, 'x_flipped.jpg'), 'wb').write(jpg)
PY
mkfifo "$pictures/x_fifo.png"
