#!/usr/bin/env bash
# An in-order folder of good clips among files that once took gigabytes or held the
# player: an unfinished download (1.9 GB of zeros named .mp3), one-byte sound packets
# beside pictures 25 a second and 10 s apart, movie frames of 8200 x 8200 (told by
# the header, and hidden behind a header claiming 320 x 240), 1.9 GB of silence in
# a WAV, an MP3 behind a 150 MB ID3 picture, and a silent movie with a picture every
# 4 s. The player must reach the last good clip: the script clicks only when nothing
# new was chosen for longer than any item here plays (a halt after a failed load)
# and presses Page Up to leave the silence, which lasts 2.75 hours. Prints the
# player's peak resident memory.
# Cost: 110
source "$(dirname "$0")/lib.sh" "$1"
start_x

media="$build/testmedia"
bash "$here/../../tools/make_test_media.sh" "$media"
clips="$work/media/clips"
mkdir -p "$clips" "$settings"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
good() {  # NAME COLOUR: a 2 s clip
  ff -f lavfi -i "color=c=$2:size=320x240:rate=25:duration=2" \
     -f lavfi -i "sine=frequency=500:sample_rate=44100:duration=2" -c:v libx264 -preset veryfast \
     -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$clips/$1"
}
good 01_clip.mp4 red
cp --sparse=always "$media/zeros.mp3" "$clips/02_x_zeros.mp3"
ff -f lavfi -i "testsrc=size=320x240:rate=25:duration=2" \
   -f lavfi -i "sine=frequency=440:sample_rate=8000:samples_per_frame=1:duration=6" -c:v libx264 \
   -preset veryfast -pix_fmt yuv420p -c:a pcm_u8 -ac 1 "$clips/03_x_tiny_packets.mkv"
good 04_clip.mp4 green
cp "$media/tiny_packets_slow.mkv" "$clips/05_x_tiny_packets_slow.mkv"
cp "$media/huge.mkv" "$clips/06_x_huge.mkv"
good 07_clip.mp4 blue
cp "$media/huge_hidden.avi" "$clips/08_x_huge_hidden.avi"
cp --sparse=always "$media/silence.wav" "$clips/09_x_silence.wav"
cp --sparse=always "$media/tagged.mp3" "$clips/10_x_tagged.mp3"
ff -f lavfi -i "testsrc=size=320x240:rate=1/4" -t 8 -c:v libx264 -pix_fmt yuv420p "$clips/11_x_slow.mp4"
good 12_clip.mp4 yellow
last=12_clip.mp4

write_folder_list "$clips"
write_state 60 1
# Matroska among the movie extensions, as a user would add it.
printf '%s\r\n' Video .avi .mp4 .ogv .wmv .divx .mkv '' '' '' Sound .wav .mp3 .wma \
  '' '' '' '' '' '' '' '' '' '' '' > "$settings/zt_ext.txt"

# The pointer rests outside the bands that keep the menu up.
xdotool mousemove 1599 899
start_player
win=$(wait_window)
xdotool windowfocus --sync "$win" || true

peak_kb() { awk '/^VmHWM/ {print $2}' "/proc/$player_pid/status" 2>/dev/null || echo 0; }

log="$work/chosen.txt"
: > "$log"
left_silence=0
# Far longer than any machine the tests run on takes, within the test's own time limit.
end=$((SECONDS + 780))
while [ $SECONDS -lt $end ]; do
  running "$player_pid" || { tail -n 20 "$work/player.log" >&2; fail "the player ended"; }
  note_choice "$log"
  [ "$chosen" = "$last" ] && break
  if [ "$chosen" = 09_x_silence.wav ] && [ $left_silence = 0 ] && [ $((SECONDS - chosen_at)) -ge 3 ]; then
    xdotool key Prior 2>/dev/null || true
    left_silence=1
  fi
  clear_halt "$win" 10
  nap 0.2
done
echo "chosen in turn: $(tr '\n' ' ' < "$log")"
echo "peak resident memory: $(( $(peak_kb) / 1024 )) MB"
[ "$chosen" = "$last" ] || fail "did not reach $last"
for f in $(cd "$clips" && ls); do
  grep -qx "$f" "$log" || fail "$f was never chosen"
done

python3 "$here/x11_close.py" "$win"
wait_exit "$player_pid" 60 || fail "the close box did not end the player"
echo "bounded_files: ok"
