#!/usr/bin/env bash
# A library as a long-running channel meets it, for the soak: pictures of many sizes
# and kinds in three folders, short clips of several codecs and sizes in two, and
# longer sounds in one.
# Usage: make_mixed_folder.sh DIR [PICTURES=3000] [CLIPS=300] [SOUNDS=20]
# Made once: a DIR that already holds a finished library of these counts is kept.
set -euo pipefail
dir="$1"
pictures="${2:-3000}"
clips="${3:-300}"
sounds="${4:-20}"
stamp="$pictures $clips $sounds"
[ "$(cat "$dir/.done" 2>/dev/null)" = "$stamp" ] && exit 0
rm -rf "$dir"
mkdir -p "$dir"/{pictures1,pictures2,pictures3,clips1,clips2,sounds}
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
jobs_max=3

# Pictures in groups of one size and kind, each group one ffmpeg run writing a frame a
# picture; share of the total, size, extension, extra filter.
groups=(
  "30 1920x1080 jpg -"
  "20 4000x3000 jpg noise=alls=8:allf=t"
  "12 1080x1440 jpg -"
  "12 800x600 png format=rgba"
  "10 640x480 jpg -"
  "8 320x240 bmp -"
  "5 2560x1440 png -"
  "3 6000x4000 jpg -"
)
start=0
g=0
for group in "${groups[@]}"; do
  read -r share size ext extra <<<"$group"
  n=$((pictures * share / 100))
  [ "$g" -eq $((${#groups[@]} - 1)) ] && n=$((pictures - start))
  folder="$dir/pictures$((g % 3 + 1))"
  filter="testsrc2=size=$size:rate=1,hue=h=$((g * 40))"
  [ "$extra" != "-" ] && filter="$filter,$extra"
  ff -f lavfi -i "$filter" -frames:v "$n" -start_number "$start" -q:v 4 "$folder/p%05d.$ext" &
  start=$((start + n))
  g=$((g + 1))
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n; done
done
wait

# Clips of 2 to 8 s with sound, of four codecs and three sizes, half in each folder.
sizes=(320x240 640x360 1280x720)
for i in $(seq 1 "$clips"); do
  n=$(printf '%04d' "$i")
  d=$((2 + RANDOM % 7))
  s=${sizes[$((RANDOM % 3))]}
  folder="$dir/clips$((i % 2 + 1))"
  v="testsrc2=size=$s:rate=25:duration=$d"
  a="sine=frequency=$((300 + RANDOM % 600)):sample_rate=44100:duration=$d"
  case $((i % 4)) in
    0) ff -f lavfi -i "$v" -f lavfi -i "$a" -c:v libx264 -preset veryfast -pix_fmt yuv420p \
          -c:a aac -ac 2 -shortest "$folder/c$n.mp4" & ;;
    1) ff -f lavfi -i "$v" -f lavfi -i "$a" -c:v libtheora -q:v 5 -c:a libvorbis -ac 2 "$folder/c$n.ogv" & ;;
    2) ff -f lavfi -i "$v" -f lavfi -i "$a" -c:v mpeg4 -vtag xvid -q:v 5 -c:a libmp3lame -ac 2 \
          "$folder/c$n.avi" & ;;
    3) ff -f lavfi -i "$v" -f lavfi -i "$a" -c:v wmv2 -b:v 600k -c:a wmav2 -ac 2 "$folder/c$n.wmv" & ;;
  esac
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n; done
done
wait

# Sounds of 20 to 90 s.
for i in $(seq 1 "$sounds"); do
  n=$(printf '%03d' "$i")
  a="sine=frequency=$((200 + RANDOM % 800)):sample_rate=44100:duration=$((20 + RANDOM % 71))"
  case $((i % 3)) in
    0) ff -f lavfi -i "$a" -ac 2 -c:a libmp3lame -b:a 128k "$dir/sounds/s$n.mp3" ;;
    1) ff -f lavfi -i "$a" -ac 2 -c:a pcm_s16le "$dir/sounds/s$n.wav" ;;
    2) ff -f lavfi -i "$a" -ac 2 -c:a wmav2 "$dir/sounds/s$n.wma" ;;
  esac
done
echo "$stamp" > "$dir/.done"
