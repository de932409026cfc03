#!/usr/bin/env bash
# Unattended play on generated media: an in-order folder of a red clip, a tone and a blue
# clip, and a folder of two pictures. The state file's resume path must move through the
# clips in order, and the window must show red, then the pictures (during the tone), then blue.
# Each item lasts 12 s and each picture 3 s, so that a busy machine, slow to take its
# screenshots, still samples every one.
# Cost: 85
source "$(dirname "$0")/lib.sh" "$1"
start_x

clips="$work/media/clips"
pictures="$work/media/pictures"
mkdir -p "$clips" "$pictures" "$settings"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
tone="sine=frequency=440:sample_rate=44100:duration=12"
ff -f lavfi -i "color=c=red:size=320x240:rate=25:duration=12" -f lavfi -i "$tone" \
   -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$clips/a_red.mp4"
ff -f lavfi -i "$tone" -ac 2 -c:a pcm_s16le "$clips/b_tone.wav"
ff -f lavfi -i "color=c=blue:size=320x240:rate=25:duration=12" -f lavfi -i "$tone" \
   -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$clips/c_blue.mp4"
ff -f lavfi -i "color=c=0x00ff00:size=320x240" -frames:v 1 "$pictures/green.png"
ff -f lavfi -i "color=c=0xffff00:size=320x240" -frames:v 1 "$pictures/yellow.png"

# Folder 0 the clips, folder 1 the pictures, both on and in order; no resume point;
# a picture shows 3 s.
write_folder_list "$clips" "$pictures"
write_state 200 1 1

start_player
# A busy machine can take a while to bring the window up.
win=$(wait_window)

# Each sequence with repeats collapsed.
paths_seen() { awk -F'|' '{print $1}' "$log" | grep . | uniq | xargs -n1 basename | tr '\n' ' '; }
log="$work/seen.txt"
: > "$log"
colours_seen() { awk -F'|' '{print $2}' "$log" | grep -v other | grep . | uniq | tr '\n' ' '; }
# Round to the first clip again, and every colour seen in its order: the folder goes round,
# so a busy machine whose screenshots are slow gets another look on every pass.
# The same sequences kept as they are logged, so that the loop need not read the log.
paths=""
colours=""
last_path=""
last_colour=""
end=$((SECONDS + 600))
while [ $SECONDS -lt $end ]; do
  read_resume || true
  now=$(colour || true)  # none while the window cannot be taken
  echo "$resume|$now" >> "$log"
  if [ -n "$resume" ] && [ "$resume" != "$last_path" ]; then
    last_path=$resume
    paths+="${resume##*/} "
  fi
  if [ -n "$now" ] && [[ $now != *other* ]] && [ "$now" != "$last_colour" ]; then
    last_colour=$now
    colours+="$now "
  fi
  case "$paths" in
    *"c_blue.mp4 a_red.mp4 "*)
      [[ $colours =~ red\ (green|yellow)(\ green|\ yellow)*\ blue ]] &&
        [[ $colours == *green* && $colours == *yellow* ]] && break ;;
  esac
  running "$player_pid" || break
  nap 0.2
done
running "$player_pid" || { cat "$work/player.log" >&2; fail "the player ended"; }

paths=$(paths_seen)
colours=$(colours_seen)
echo "resume paths: $paths"
echo "colours: $colours"
case "$paths" in
  "a_red.mp4 b_tone.wav c_blue.mp4 a_red.mp4"*) ;;
  *) fail "the resume path did not move through the clips in order: $paths" ;;
esac
echo "$colours" | grep -Eq 'red (green|yellow)( green| yellow)* blue' ||
  fail "the window did not show red, a picture, then blue: $colours"
echo "$colours" | grep -q green && echo "$colours" | grep -q yellow ||
  fail "not both pictures were shown: $colours"
echo "playback_through: ok"
