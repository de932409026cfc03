#!/usr/bin/env bash
# Items shorter than a frame of the window play as any other: an in-order folder of a
# one-frame clip, the same with its sound, a clip of three frames, a second of sound and
# a two-second clip goes through all five in turn, pass after pass, with no press.
source "$(dirname "$0")/lib.sh" "$1"
start_x

clips="$work/media/clips"
mkdir -p "$clips" "$settings"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
video() { echo "testsrc=size=320x240:rate=25:duration=$1"; }
tone() { echo "sine=frequency=440:sample_rate=44100:duration=$1"; }
h264=(-c:v libx264 -preset veryfast -pix_fmt yuv420p)
ff -f lavfi -i "$(video 0.04)" "${h264[@]}" "$clips/01 one frame.mp4"
ff -f lavfi -i "$(video 0.04)" -f lavfi -i "$(tone 0.04)" "${h264[@]}" -c:a aac -ac 2 "$clips/02 one frame and sound.mp4"
ff -f lavfi -i "$(video 0.12)" "${h264[@]}" "$clips/03 three frames.mp4"
ff -f lavfi -i "$(tone 1)" -ac 2 -c:a pcm_s16le "$clips/04 one second.wav"
ff -f lavfi -i "$(video 2)" -f lavfi -i "$(tone 2)" "${h264[@]}" -c:a aac -ac 2 "$clips/05 two seconds.mp4"
write_folder_list "$clips"
write_state 60 1

start_player
win=$(wait_window 90)

# Each item chosen is written to the state file; short ones pass in a few frames, so
# the file is read often and every pass gives each item another chance to be seen. Read
# until each was seen and the last twice, however long a busy machine makes that take.
log="$work/chosen.txt"
: > "$log"
# The readings so far, as the checks below see them: the first two characters of each
# name in turn, repeats collapsed, kept as they are read rather than read from the log.
order=" "
last=""
# all_seen: 0 once the log names every item and the last one twice.
all_seen() {
  local n
  for n in 01 02 03 04 05; do [[ $order == *" $n "* ]] || return 1; done
  [[ $order == *" 05 "*" 05 "* ]]
}
end=$((SECONDS + 300))
while [ $SECONDS -lt $end ]; do
  for ((i = 0; i < 50; i++)); do
    read_resume || true
    echo "${resume##*/}" >> "$log"
    if [ -n "$resume" ] && [ "$resume" != "$last" ]; then
      last=$resume
      name=${resume##*/}
      order+="${name:0:2} "
    fi
    nap 0.02
  done
  all_seen && break
  running "$player_pid" || break
done
chosen=$(grep . "$log" | uniq | cut -c1-2 | tr '\n' ' ')
echo "chosen: $chosen"
passes=$(grep -o '05' <<<"$chosen" | wc -l || true)
echo "passes to the last item: $passes"
for n in 01 02 03 04 05; do
  grep -q "$n" <<<"$chosen" || fail "$n was never chosen: $chosen"
done
# In order: the chosen item only moves on through the folder, and goes round after its
# last file (a file chosen and gone between two readings is not seen).
python3 - "$chosen" <<'PY' || fail "the items were not chosen in their order: $chosen"
import sys
seen = [int(n) for n in sys.argv[1].split()]
sys.exit(0 if all(b > a or a == 5 for a, b in zip(seen, seen[1:])) else 1)
PY
[ "$passes" -ge 2 ] || fail "the folder did not go round: $chosen"
echo "short_items: ok"
