#!/usr/bin/env bash
# A load that waits on its disk can be skipped. In an in-order folder the first open of
# "02" takes 60 s, as a disk waking does: Page Up pressed during that wait gives 02 up and
# 03 is chosen and plays while 02's open still waits. Then, in a run whose first item waits
# so, Ctrl+Q ends the player while the open still waits.
source "$(dirname "$0")/lib.sh" "$1"
start_x

clips="$work/media/clips"
mkdir -p "$clips" "$settings"
clip 3 "$clips/01 first.mp4"
clip 30 "$clips/02 waking.mp4"
clip 30 "$clips/03 third.mp4"
write_folder_list "$clips"
write_state 60 1
# Longer than a busy machine holds up a key press: a step or a quit seen before the
# open is over was not waiting on it.
open_wait_s=60

# quit_key SECONDS: Ctrl+Q held as a person holds it, until the player ends (within
# SECONDS), however long a busy machine keeps it from its next frame.
quit_key() {
  local ended=0
  xdotool windowfocus "$win" 2>/dev/null || true
  xdotool keydown ctrl+q
  wait_exit "$player_pid" "$1" || ended=1
  xdotool keyup ctrl+q
  return $ended
}
chosen() { basename "$(resume_path)" 2>/dev/null | cut -c1-2; }
# wait_chosen NN SECONDS: the state file names NN as the item chosen.
wait_chosen() {
  local i name
  for ((i = 0; i < $2 * 20; i++)); do
    read_resume || true
    name=${resume##*/}
    [ "${name:0:2}" = "$1" ] && return 0
    nap 0.05
  done
  return 1
}

xdotool mousemove 1599 899
slow_disk "$clips" SLOWDISK_OPEN_MS=$((open_wait_s * 1000)) SLOWDISK_OPEN_NAME="02 waking"
start_player
win=$(wait_window 90)
xdotool windowfocus "$win" 2>/dev/null || true
wait_chosen 02 60 || fail "02 was not chosen: $(chosen)"
waiting_since=$SECONDS
sleep 2  # well inside the wait
xdotool key Prior  # seen for one frame, which a busy machine cannot make into a repeat
wait_chosen 03 "$open_wait_s" || fail "Page Up did not step past the waiting load: $(chosen)"
stepped_after=$((SECONDS - waiting_since))
echo "03 chosen ${stepped_after} s after 02, whose open waits ${open_wait_s} s"
[ "$stepped_after" -lt "$open_wait_s" ] || fail "03 came only once 02's open was over"
running "$player_pid" || { cat "$work/player.log" >&2; fail "the player ended"; }
quit_key 30 || fail "Ctrl+Q did not end the player"

# A run whose first item waits on its disk: Ctrl+Q while it waits.
write_state 60 1
slow_disk "$clips" SLOWDISK_OPEN_MS=$((open_wait_s * 1000)) SLOWDISK_OPEN_NAME="01 first"
start_player
win=$(wait_window 90)
wait_chosen 01 60 || fail "01 was not chosen: $(chosen)"
asked=$SECONDS
sleep 2
quit_key $((open_wait_s + 10)) || fail "Ctrl+Q did not end the player"
ended_after=$((SECONDS - asked))
echo "Ctrl+Q 2 s into the wait: the player ended ${ended_after} s after 01 was chosen"
[ "$ended_after" -lt "$open_wait_s" ] || fail "the player ended only once the open was over"
echo "skip_long_load: ok"
