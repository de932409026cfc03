#!/usr/bin/env bash
# A sound whose drive is pulled out while it plays has not played out: its in-order folder
# keeps it and the point reached, and the player halts (zt_save.dat is not rewritten for a
# next item). With the drive back, the next start plays it on from that point. Paced by
# the player's own clock (its frame trace).
# Cost: 80
source "$(dirname "$0")/lib.sh" "$1"
start_x

clips="$work/media/clips"
mkdir -p "$clips" "$settings"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
ff -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=120" -ac 2 -c:a pcm_s16le "$clips/01 first.wav"
ff -f lavfi -i "sine=frequency=660:sample_rate=48000:duration=4" -ac 2 -c:a pcm_s16le "$clips/02 second.wav"
write_folder_list "$clips"
write_state 60 1

gone="$work/gone"
slow_disk "$clips" SLOWDISK_GONE="$gone"
position() { le32 "$settings/zt_save.dat" 6760; }         # folder 0's in-order position
resume_seconds() { le32 "$settings/zt_save.dat" 7996; }   # folder 0's resume seconds
chosen_name() { basename "$(resume_path)" 2>/dev/null || true; }

# wait_chosen NAME SECONDS: the state file names NAME as the item chosen.
wait_chosen() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    read_resume || true
    [ "${resume##*/}" = "$1" ] && return 0
    nap 0.1
  done
  return 1
}

close_player() {
  python3 "$here/x11_close.py" "$win"
  wait_exit "$player_pid" 60 || fail "the close box did not end the player"
}

start_player
win=$(wait_window)
wait_chosen "01 first.wav" 120 || fail "01 was not chosen: $(chosen_name)"
saved=$(md5sum < "$settings/zt_save.dat")
player_wait 10000
touch "$gone"  # the drive is pulled out
player_wait 10000
[ "$(chosen_name)" = "01 first.wav" ] || fail "after the read error the state file names $(chosen_name)"
[ "$(md5sum < "$settings/zt_save.dat")" = "$saved" ] || fail "the state file was written again"
running "$player_pid" || { cat "$work/player.log" >&2; fail "the player ended"; }
close_player
kept=$(resume_seconds)
echo "after the read error: position $(position), resume seconds $kept"
[ "$(position)" = 0 ] || fail "the in-order position moved on to $(position)"
[ "$kept" -ge 5 ] || fail "the point reached was not kept: $kept"

rm -f "$gone"  # the drive is back
start_player
win=$(wait_window)
wait_chosen "01 first.wav" 120 || fail "01 was not chosen again: $(chosen_name)"
player_wait 5000
close_player
echo "played on: position $(position), resume seconds $(resume_seconds)"
[ "$(position)" = 0 ] || fail "the in-order position moved on to $(position)"
[ "$(resume_seconds)" -gt "$kept" ] || fail "01 did not go on from ${kept} s: $(resume_seconds)"
echo "read_error_keeps_place: ok"
