#!/usr/bin/env bash
# Keys as a person presses them on a playing movie: Space pauses and resumes (the picture
# stops and moves again), Page Up and Page Down step to the next and the previous clip
# (the state file's resume path follows), Right seeks 5 s (the resume point written at
# the close lies about 5 s further on than the time played). Paced by the player's own
# clock (its frame trace), which a busy machine stretches for the player and the script alike.
source "$(dirname "$0")/lib.sh" "$1"
start_x

clips="$work/media/clips"
mkdir -p "$clips" "$settings"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
for name in a b c; do
  ff -f lavfi -i "testsrc2=size=320x240:rate=25:duration=40" \
     -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=40" \
     -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$clips/$name.mp4"
done

write_folder_list "$clips"
write_state 560 1

# The pointer rests outside the bands that keep the menu up.
xdotool mousemove 1599 899
start_player
win=$(wait_window)
xdotool windowfocus --sync "$win" || true

# wait_resume NAME: until the state file names the clip (an item is written when chosen).
wait_resume() {
  local end=$((SECONDS + 60))
  while [ $SECONDS -lt $end ]; do
    read_resume || true
    [ "${resume##*/}" = "$1" ] && return 0
    nap 0.1
  done
  fail "the resume path is $(resume_path), not $1"
}
# press KEY: down and up at once, so that the player sees it down for one frame, which on
# a busy machine can be long enough for a held key to repeat.
press() {
  xdotool key "$1"
  player_wait 400  # past the key map's delay
}
shot() { import -window "$win" -depth 8 rgb:- 2>/dev/null | md5sum | cut -d' ' -f1; }
# moving: 0 when two screenshots 0.6 s of the player's time apart differ.
moving() {
  local one two
  one=$(shot)
  player_wait 600
  two=$(shot)
  [ "$one" != "$two" ]
}
# plays WHAT: the picture moves, within 20 tries (a busy machine may hold the movie's
# clock for a while); fails naming WHAT.
plays() {
  for _ in $(seq 20); do moving && return 0; done
  fail "$1"
}

wait_resume a.mp4
player_wait 2000
plays "the movie does not play"
press space
player_wait 500
moving && fail "Space did not pause the movie"
press space
player_wait 300
plays "Space did not resume the movie"

press Prior
wait_resume b.mp4
player_wait 500  # past the step's cooldown, which outlasts the key map's delay
# a.mp4 plays from its start no earlier than this.
started=$(date +%s%N)
press Next
wait_resume a.mp4
player_wait 2000
press Right
player_wait 1000
python3 "$here/x11_close.py" "$win"
wait_exit "$player_pid" 60 || fail "the close box did not end the player"
# The player's last round, which saw the close, wrote the last line of its frame trace.
closed=$(stat -c '%.9Y' "$frames" | tr -d .)
resumed=$(le32 "$settings/zt_save.dat" 7080)
wall=$(( (closed - started) / 1000000 ))
echo "resume point ${resumed} ms after ${wall} ms of wall time"
# Stored 1 s before the point reached; played at most the wall time, plus the 5 s step.
[ "$resumed" -ge 5000 ] || fail "the resume point $resumed ms shows no 5 s seek"
[ "$resumed" -le $(( wall - 1000 + 5000 + 400 )) ] || fail "the resume point $resumed ms is beyond one seek"
echo "command_keys: ok"
