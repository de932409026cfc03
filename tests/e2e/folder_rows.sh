#!/usr/bin/env bash
# A folder row moved above the playing folder on the folder page: the playing clip keeps
# writing into its own folder. After a seek, the close box and a new start, every folder
# still has its own volume offset, rarity, segment length and resume seconds.
# On a busy machine a frame can outlast the menu's half second and a click is lost: the
# moving of the row is tried again, and the folder moved is in random mode, where a lost
# select click would only step its mode, which is not checked here. The clips last far
# longer than a slow run and a's segments longer still, and the resume points are bounded
# by the time the run took.
# Cost: 105
source "$(dirname "$0")/lib.sh" "$1"
start_x

media="$work/media"
mkdir -p "$media/a" "$media/b" "$media/c" "$settings"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
for name in a1 a2; do
  ff -f lavfi -i "testsrc2=size=320x240:rate=5:duration=600" \
     -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=600" \
     -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$media/a/$name.mp4"
done
cp "$media/a/a1.mp4" "$media/b/b1.mp4"
cp "$media/a/a1.mp4" "$media/b/b2.mp4"
cp "$media/a/a1.mp4" "$media/c/c1.mp4"
write_folder_list "$media/a" "$media/b" "$media/c"

# a plays in order from its stored point at 6 s, in segments of 30 minutes; b (random) and
# c (off) have settings of their own; neither is picked before the end of a's long clip.
python3 - "$settings/zt_save.dat" "$media" <<'PY'
import struct, sys
b = bytearray(9104)
def put(offset, value): struct.pack_into('<i', b, offset, value)
folders = [  # path, mode, position, offset, rarity, interval, resume
    ('a', 1, 0, 2, 1, 7, 6),
    ('b', 2, 1, -3, 4, 5, 77),
    ('c', 0, 0, 1, 2, 2, 12),
]
for slot, (name, mode, position, offset, rarity, interval, resume) in enumerate(folders):
    path = (sys.argv[2] + '/' + name).encode()
    b[260 * slot:260 * slot + len(path)] = path
    put(6864 + 4 * slot, mode)
    put(6760 + 4 * slot, position)
    put(7684 + 4 * slot, offset)
    put(7788 + 4 * slot, rarity)
    put(7892 + 4 * slot, interval)
    put(7996 + 4 * slot, resume)
put(7072, 1)  # resume on start, at a1's 6 s
put(7076, 2)
put(7080, 6000)
put(7084, 0)
put(7088, 0)
a1 = (sys.argv[2] + '/a/a1.mp4').encode()
b[7112:7112 + len(a1)] = a1
for offset, value in [(7636, 50), (7644, 100), (7652, 560), (7656, 55), (7660, 255),
                      (7664, 5), (7668, 2), (7672, 5), (7676, 1)]:
    put(offset, value)
open(sys.argv[1], 'wb').write(b)
PY

# folder SLOT: "path offset rarity interval resume" as the state file holds them.
folder() {
  python3 - "$settings/zt_save.dat" "$1" <<'PY'
import struct, sys
b = open(sys.argv[1], 'rb').read()
s = int(sys.argv[2])
path = b[260 * s:260 * s + 260].split(b'\0')[0].decode()
values = [struct.unpack_from('<i', b, at + 4 * s)[0] for at in (7684, 7788, 7892, 7996)]
print(path, *values)
PY
}
# close_player: the close box; ran is then the seconds from $started to the player's last
# round (the one that saw the close and wrote the file), rounded up.
close_player() {
  python3 "$here/x11_close.py" "$win"
  wait_exit "$player_pid" 60 || fail "the close box did not end the player"
  ran=$(( ($(stat -c '%.9Y' "$frames" | tr -d .) - started + 999999999) / 1000000000 ))
}
# expect SLOT NAME OFFSET RARITY INTERVAL MIN_RESUME MAX_RESUME
expect() {
  read -r path offset rarity interval resume < <(folder "$1")
  [ "$path" = "$media/$2" ] || fail "slot $1 holds $path, not $2"
  [ "$offset $rarity $interval" = "$3 $4 $5" ] ||
    fail "folder $2 has offset, rarity, interval $offset $rarity $interval, not $3 $4 $5"
  [ "$resume" -ge "$6" ] && [ "$resume" -le "$7" ] ||
    fail "folder $2 has resume seconds $resume, not $6..$7"
}

xdotool mousemove 1599 899
started=$(date +%s%N)
start_player
win=$(wait_window)
xdotool windowfocus --sync "$win" || true
player_wait 3000  # a1 resumes at 6 s

# first_listed: listed, the folder list's first line, read by the shell itself as it is polled.
first_listed() {
  listed=""
  { IFS= read -r listed < "$settings/zt_folderlist.txt"; } 2>/dev/null || true
  listed=${listed//$'\r'/}
}
for attempt in 1 2 3; do
  click 490 70    # folder page (opening it clears the selection)
  click 630 350   # select the second row, b
  click 70 350    # its mode button now moves it up
  click 560 70    # close the page: the state file is written
  end=$((SECONDS + 30))
  while [ $SECONDS -lt $end ]; do first_listed; [ "$listed" = "$media/b" ] && break; nap 0.1; done
  first_listed
  [ "$listed" = "$media/b" ] && break
  echo "attempt $attempt: b was not moved up"
done
first_listed
[ "$listed" = "$media/b" ] || fail "b was not moved up: $listed is first"
xdotool mousemove 1599 899
xdotool key Right
player_wait 1500
close_player
# From 6 s, at most the time the run took and the 5 s seek.
expect 0 b -3 4 5 77 77
expect 1 a 2 1 7 7 $((6 + ran + 5))
expect 2 c 1 2 2 12 12
first=$(folder 1 | cut -d' ' -f5)

# The next start: every folder finds its own settings, and a plays on from its point.
started=$(date +%s%N)
start_player
win=$(wait_window)
player_wait 3000
close_player
expect 0 b -3 4 5 77 77
expect 1 a 2 1 7 $((first - 1)) $((first + ran))
expect 2 c 1 2 2 12 12
[ "$(resume_path)" = "$media/a/a1.mp4" ] || fail "the resume path is $(resume_path)"
echo "folder rows: b moved above the playing a; a resumed at $first s, b kept 77 s"
