#!/usr/bin/env bash
# Subtitles on screen: an in-order folder of a movie with an .srt file beside it and a
# movie without one. The first movie is red for 5 s, then blue; its one cue starts at
# 6.6 s (shown 600 ms early). White text must show near the bottom of the window only
# while it is blue, and never during the second movie, which is green throughout. Each
# screenshot is placed on the player's clock (its frame trace), between the times of the
# frames it can show.
# Cost: 120
source "$(dirname "$0")/lib.sh" "$1"
start_x

clips="$work/media/clips"
mkdir -p "$clips" "$settings"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
tone="sine=frequency=440:sample_rate=44100:duration=10"
ff -f lavfi -i "color=c=red:size=320x240:rate=25:duration=5" \
   -f lavfi -i "color=c=blue:size=320x240:rate=25:duration=5" -f lavfi -i "$tone" \
   -filter_complex "[0:v][1:v]concat=n=2:v=1:a=0[v]" -map "[v]" -map 2:a \
   -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$clips/a_with.mp4"
printf '1\r\n00:00:06,600 --> 00:00:09,000\r\nHELLO SUBTITLES\r\n\r\n' > "$clips/a_with.srt"
ff -f lavfi -i "color=c=0x00ff00:size=320x240:rate=25:duration=8" -f lavfi -i "$tone" \
   -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$clips/b_without.mp4"

write_folder_list "$clips"
write_state 560 1

# The pointer rests on the screen's corner, where it wakes no menu.
xdotool mousemove 0 0
start_player
win=$(wait_window)

# Lines "after colour white before": the frame shown came at or after "after" and at or
# before "before", ms of the player's time.
log="$work/seen.txt"
: > "$log"
# Until the cue was seen and the second movie a while; the folder goes round, so a busy
# machine whose screenshots take seconds each gets another look on every pass.
# Counted as they are logged: the green samples, and whether the cue showed on blue.
greens=0
cue=0
end=$((SECONDS + 600))
while [ $SECONDS -lt $end ]; do
  shot_after
  after=$trace_ms
  seen=$(centre_and_subtitle "$win")
  shot_before
  echo "$after $seen $trace_ms" >> "$log"
  read -r centre white <<<"$seen"
  [ "$centre" = green ] && greens=$((greens + 1))
  [ "$centre" = blue ] && [ "$white" -gt 50 ] && cue=1
  [ "$greens" -ge 15 ] && [ "$cue" = 1 ] && break
  running "$player_pid" || break
  nap 0.2
done
running "$player_pid" || { cat "$work/player.log" >&2; fail "the player ended"; }

echo "samples (centre, white pixels):"
awk '{print $2, $3}' "$log" | uniq -c
grep -q " red " "$log" || fail "the first movie was never seen"
grep -q " blue " "$log" || fail "the first movie never turned blue"
grep -q " green " "$log" || fail "the second movie was never seen"
# The menu may stand for its first moments at the start (white too): the red movie is
# judged from 2 s after the window showed on.
awk '$2 == "red" && $1 > 2000 && $3 > 0 { exit 1 }' "$log" ||
  fail "text showed before the cue's time"
awk '$2 == "green" && $3 > 0 { exit 1 }' "$log" || fail "text showed for the movie without subtitles"
awk '$2 == "blue" && $3 > 50 { found = 1 } END { exit !found }' "$log" ||
  fail "the cue's text never showed near the bottom"
# Due 1 s after the turn to blue, which came by the first blue frame's latest time; until
# the text came, it had not come by the earliest time of each blue frame without it. Each
# pass of the folder turns blue anew.
awk '$2 == "red" || $2 == "green" { turned = 0; shown = 0 } $2 != "blue" { next }
     !turned { turned = $4 } $3 > 50 { shown = 1 }
     !shown && $1 > turned + 3000 { exit 1 }' "$log" ||
  fail "the cue's text came more than 3 s after the turn to blue"
echo "subtitles_shown: ok"
