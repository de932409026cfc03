#!/usr/bin/env bash
# Page Up held for 40 s through clips whose subtitle files lie on a disk that sleeps:
# each .srt's first open waits 120 s. The player steps on all the while, and the reads
# of the subtitle files it skips past never add threads: the kit's reading threads stay
# within their bound, and so does the count after the keys above the count before them
# (while a movie opens and another closes, their decoders' threads come and go).
# Cost: 85
source "$(dirname "$0")/lib.sh" "$1"
start_x

read_threads_most=8  # kReadThreadsMost
disk="$work/disk"
clips="$disk/clips"
mkdir -p "$clips" "$settings"
ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "color=c=0x00ff00:size=160x120:rate=25:duration=20" \
  -c:v libx264 -preset veryfast -pix_fmt yuv420p "$work/clip.mp4"
for i in $(seq -w 1 200); do
  cp "$work/clip.mp4" "$clips/$i.mp4"
  printf '1\r\n00:00:01,000 --> 00:00:09,000\r\nCUE %s\r\n\r\n' "$i" > "$clips/$i.srt"
done
write_folder_list "$clips"
write_state 560 1
slow_disk "$disk" SLOWDISK_OPEN_MS=120000 SLOWDISK_OPEN_NAME=.srt

threads() { ls "/proc/$player_pid/task" | wc -l; }
# count_readers: readers, the player's threads named kit-read, counted by the shell itself
# as they are counted each second.
count_readers() {
  local comm name
  readers=0
  for comm in /proc/"$player_pid"/task/*/comm; do
    { read -r name < "$comm"; } 2>/dev/null && [ "$name" = kit-read ] && readers=$((readers + 1))
  done
  return 0
}

xdotool mousemove 1599 899
start_player
win=$(wait_window 90)
for ((i = 0; i < 100; i++)); do
  read_resume || true
  [ "${resume##*/}" = 001.mp4 ] && break
  nap 0.1
done
sleep 3
xdotool windowfocus --sync "$win" || true
before=$(threads)
most=0
xdotool keydown Prior
for ((s = 0; s < 40; s++)); do
  nap 1
  count_readers
  [ "$readers" -gt "$most" ] && most=$readers
done
xdotool keyup Prior
# A movie's decoder threads go with it a moment after the next one opened; threads left
# over by the skipped reads would stay.
for ((i = 0; i < 20; i++)); do
  after=$(threads)
  [ "$after" -le $((before + read_threads_most)) ] && break
  player_wait 500
done
reached=$(basename "$(resume_path)")
echo "threads: $before before Page Up, $after after 40 s of it; reading threads: $most at most; reached $reached"
kill -0 "$player_pid" 2>/dev/null || { cat "$work/player.log" >&2; fail "the player ended"; }
# A sanitized build on a busy machine steps more slowly than the keys repeat.
[ "${reached%.mp4}" -ge 10 ] || fail "Page Up stepped only to $reached"
[ "$most" -le "$read_threads_most" ] || fail "$most reading threads"
[ "$after" -le $((before + read_threads_most)) ] || fail "the threads grew from $before to $after"
python3 "$here/x11_close.py" "$win"
wait_exit "$player_pid" 10 || fail "the close box did not end the player"
echo "subtitles_asleep: ok"
