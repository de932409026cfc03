#!/usr/bin/env bash
# A share that never answers beside a healthy folder. Every touch of the share waits ten
# minutes (longer than the run); the healthy folder lies on a disk that answers.
#   1. At the start-up the share's folder is given up at the stall limit (60 s): the
#      healthy folder plays, the share's row stays in the folder list.
#   2. A rescan while the share still hangs: the row edit made during its wait (the
#      healthy folder's mode, in order to random) is carried out after it and kept.
#   3. The close box ends the player at once although a read still waits on the share.
# Cost: 170
source "$(dirname "$0")/lib.sh" "$1"
start_x

stall_s=60
share="$work/share"
good="$work/media/good"
mkdir -p "$share/dead" "$good" "$settings"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
ff -f lavfi -i "color=c=0x00ff00:size=320x240:rate=25:duration=300" \
   -c:v libx264 -preset veryfast -pix_fmt yuv420p "$good/green.mp4"
cp "$good/green.mp4" "$share/dead/a.mp4"

write_folder_list "$share/dead" "$good"
write_state 560 1 1
slow_disk "$share" SLOWDISK_WAKE_MS=600000

# Read without a python start each time: a busy machine takes a second or more for one.
mode_of() { od -An -t d4 -j $((6864 + 4 * $1)) -N 4 "$settings/zt_save.dat" | tr -d ' '; }

xdotool mousemove 1599 899
start_player
win=$(wait_window 90)
started=$SECONDS
until read_resume || true; [ "${resume##*/}" = green.mp4 ]; do
  kill -0 "$player_pid" 2>/dev/null || { cat "$work/player.log" >&2; fail "the player ended"; }
  [ $((SECONDS - started)) -lt $((stall_s + 60)) ] ||
    fail "the healthy folder did not play within $((stall_s + 60)) s of the window"
  nap 0.5
done
echo "the healthy folder played $((SECONDS - started)) s after the window showed"
[ "$(sed -n 1p "$settings/zt_folderlist.txt" | tr -d '\r')" = "$share/dead" ] || fail "the share's row was lost"

click 490 70   # folder page
click 560 910  # rescan: its scan waits for the share again
click 70 350   # the healthy folder's mode, made while the scan waits
sleep $((stall_s + 10))
click 560 70   # close the page: the state file is written
for ((i = 0; i < 50; i++)); do [ "$(mode_of 1)" = 2 ] && break; nap 0.1; done
[ "$(mode_of 1)" = 2 ] || fail "the row edit made during the rescan was lost (mode $(mode_of 1))"
[ "$(mode_of 0)" = 1 ] || fail "the share's row lost its mode ($(mode_of 0))"
[ "$(sed -n 1p "$settings/zt_folderlist.txt" | tr -d '\r')" = "$share/dead" ] || fail "the share's row was lost"

python3 "$here/x11_close.py" "$win"
wait_exit "$player_pid" 10 || fail "the close box did not end the player"
echo "dead_share: ok"
