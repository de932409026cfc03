#!/usr/bin/env bash
# A disk that sleeps: the window goes on answering while the folders and a subtitle
# file are read from it. The media lie on a device whose first touch waits (the folder
# scan of the start-up) and whose subtitle file's first open waits too. Three cases, each
# on a player of its own (the second argument names one; none runs all three):
#   close_during_wake: a wake of 400 s, longer than a busy machine's screenshots take: the
#      menu wakes to the pointer and the close box ends the player, both during the wake,
#      and the state file stays as it was (nothing of it had been taken up yet).
#   subtitle_after_wake: a wake of 7 s for the folders, then 7 s for the subtitle file:
#      the movie plays as soon as its folder is read, its subtitle comes once the file is
#      in, and the close box ends it.
#   long_lines_on_a_share: a sound beside a 60 MB subtitle file of long lines, on a share
#      of 1 MB/s.
# The kit's frame trace gives every gap between two rounds of the window's event
# handling, and how much of it the window's thread waited for a processor; the largest
# of each run and those over 100 ms are printed, and none, less that wait, may come near
# half the 7 s wait. WAKING_DISK_MS=0 runs the second case on a disk that never sleeps,
# for comparison.
# Cases: close_during_wake subtitle_after_wake long_lines_on_a_share
source "$(dirname "$0")/lib.sh" "$1"
start_x

wake_ms=${WAKING_DISK_MS:-7000}  # 0: the same runs on a disk that never sleeps
long_wake_ms=400000
# No frame may come near half of a 7 s wait: one that did waited on the disk.
waited_ms=3500
disk="$work/disk"
clips="$disk/clips"
mkdir -p "$clips" "$settings"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
# green_clip: green for 30 s; its one cue stands from 10 s to 20 s (shown 600 ms early), in
# white; the folder list and the state file name its folder.
green_clip() {
  ff -f lavfi -i "color=c=0x00ff00:size=320x240:rate=25:duration=30" \
     -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=30" \
     -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$clips/a.mp4"
  printf '1\r\n00:00:10,000 --> 00:00:20,000\r\nHELLO FROM A WAKING DISK\r\n\r\n' > "$clips/a.srt"
  write_folder_list "$clips"
  write_state 560 1
  cp "$settings/zt_save.dat" "$work/state.before"
}

# The largest gap of a trace and the largest less the wait for a processor, in ms, the
# number of rounds, and those over 100 ms.
largest_gap() {
  awk 'BEGIN { m = 0; o = 0 } { if ($2 > m) m = $2; if ($2 - $3 > o) o = $2 - $3; n++; if ($2 > 100) over++ }
       END { printf "%.1f %.1f %d %d\n", m, o, n, over }' "$1"
}
# The gaps over 100 ms of a trace: "gap (its wait for a processor) at t" each.
long_gaps() {
  awk '$2 > 100 { printf "%s%.0f ms (%.0f) at %.1f s", sep, $2, $3, ($1 - $2) / 1000; sep = ", " }
       END { print "" }' "$1"
}
# report WHAT TRACE: the first two rounds are the start-up and the first frame, whatever
# the disk does; then the largest of the frames after them, and those over 100 ms.
report() {
  local start first largest own rounds over
  read -r start < <(awk 'NR == 1 { print $2 }' "$2")
  read -r first < <(awk 'NR == 2 { print $2 }' "$2")
  tail -n +3 "$2" > "$2.frames"
  read -r largest own rounds over < <(largest_gap "$2.frames")
  echo "$1: start-up ${start} ms, first frame ${first} ms; over the next ${rounds} frames the largest is" \
    "${largest} ms (${own} ms less its wait for a processor), ${over:-0} over 100 ms: $(long_gaps "$2.frames")"
}
# not_waited TRACE WHAT: fails when any round of the trace, less its wait for a processor,
# came near half the wait.
not_waited() {
  local own
  read -r _ own _ < <(largest_gap "$1")
  awk -v m="$own" -v w="$waited_ms" 'BEGIN { exit !(m < w) }' ||
    fail "a frame waited for $2 (${own} ms less its wait for a processor)"
}


close_during_wake() {
  green_clip
  xdotool mousemove 0 0
  slow_disk "$disk" SLOWDISK_WAKE_MS=$long_wake_ms
  TASVILE_FRAME_TRACE="$work/trace1.txt" start_player
  win=$(wait_window)
  menu_during_wake=0
  menu_wakes "$win" 240 && menu_during_wake=1
  python3 "$here/x11_close.py" "$win"
  closed=0
  wait_exit "$player_pid" 60 && closed=1
  wait_exit "$player_pid" 20 || fail "the player did not end"
  report "run 1 (closed during a ${long_wake_ms} ms wake of the folder scan)" "$work/trace1.txt"
  [ "$menu_during_wake" = 1 ] || fail "the menu did not wake during the wake"
  [ "$closed" = 1 ] || fail "the close box did not end the player during the wake"
  # Once the folders were read the player would have chosen its movie and written the file:
  # an unchanged file also shows that the menu and the close came during the wake.
  cmp -s "$settings/zt_save.dat" "$work/state.before" || fail "zt_save.dat was rewritten: the close came after the wake"
  not_waited "$work/trace1.txt" "the disk"
}

# The folder scan's wake, then the subtitle file's.
subtitle_after_wake() {
  green_clip
  # Nothing looks at the window until both waits are over (a screenshot can hold up a
  # frame of its own); the movie starts about 7 s after the window, its subtitle file is
  # in about 7 s later, and the cue (from 9.4 s of the movie) shows after that.
  xdotool mousemove 0 0
  slow_disk "$disk" SLOWDISK_WAKE_MS=$wake_ms SLOWDISK_OPEN_MS=$wake_ms SLOWDISK_OPEN_NAME=.srt
  TASVILE_FRAME_TRACE="$work/trace2.txt" start_player
  win=$(wait_window)
  sleep 15
  head -n "$(wc -l < "$work/trace2.txt")" "$work/trace2.txt" > "$work/waits.txt"
  log="$work/seen.txt"
  : > "$log"
  local seen centre white subtitled=0  # the green samples with the subtitle, as logged
  end=$((SECONDS + 90))
  while [ $SECONDS -lt $end ]; do
    seen=$(centre_and_subtitle "$win")
    echo "$SECONDS $seen" >> "$log"
    read -r centre white <<<"$seen"
    [ "$centre" = green ] && [ "$white" -gt 50 ] && subtitled=$((subtitled + 1))
    [ "$subtitled" -ge 3 ] && break
    nap 0.25
  done
  running "$player_pid" || { cat "$work/player.log" >&2; fail "the player ended"; }
  python3 "$here/x11_close.py" "$win"
  wait_exit "$player_pid" 60 || fail "the close box did not end the player"
  report "run 2 (a ${wake_ms} ms wake of the folder scan, then of the .srt; frames of both waits)" "$work/waits.txt"
  echo "samples (centre, white pixels at the bottom):"
  awk '{print $2, $3}' "$log" | uniq -c
  grep -q " green " "$log" || fail "the movie never showed"
  awk '$2 == "green" && $3 > 50 { found = 1 } END { exit !found }' "$log" ||
    fail "the subtitle never showed once its file was in"
  not_waited "$work/waits.txt" "the disk"
}

# A 60 MB subtitle file of long lines on a 1 MB/s share: read whole on the window's
# thread it froze the window for seconds when its sound came up.
long_lines_on_a_share() {
  share="$work/share"
  mkdir -p "$share/sounds"
  ff -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=30" -ac 2 -c:a pcm_s16le "$share/sounds/talk.wav"
  python3 -c 'import sys; sys.stdout.write(("a" * 4000 + "\n") * 15000)' > "$share/sounds/talk.srt"
  write_folder_list "$share/sounds"
  write_state 560 1
  unset SLOWDISK_WAKE_MS SLOWDISK_OPEN_MS SLOWDISK_OPEN_NAME
  slow_disk "$share" SLOWDISK_BPS=1000000
  TASVILE_FRAME_TRACE="$work/trace3.txt" start_player
  win=$(wait_window)
  sleep 18
  running "$player_pid" || { cat "$work/player.log" >&2; fail "the player ended"; }
  python3 "$here/x11_close.py" "$win"
  wait_exit "$player_pid" 60 || fail "the close box did not end the player"
  [ "$(basename "$(resume_path)")" = talk.wav ] || fail "the sound was not chosen"
  report "run 3 (a 60 MB .srt of long lines at 1 MB/s)" "$work/trace3.txt"
  not_waited "$work/trace3.txt" "the share"
}

for case in ${2:-close_during_wake subtitle_after_wake long_lines_on_a_share}; do
  "$case"
  echo "waking_disk $case: ok"
done
