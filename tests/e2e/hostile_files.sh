#!/usr/bin/env bash
# An in-order folder of good clips and sounds among every kind of hostile or damaged
# file (a FIFO, playlists and a concat script named .mp4, stamps claiming 75 hours,
# damaged frames, 10-bit and 4:2:2, random and empty files) and a picture folder with
# damaged pictures. The player must keep choosing: the state file's resume path moves
# through the whole folder and starts over. A failed item halts the player until a
# click, which the script gives whenever nothing new was chosen for a while. Then the
# close box ends it.
# Cost: 150
source "$(dirname "$0")/lib.sh" "$1"
start_x

clips="$work/media/clips"
pictures="$work/media/pictures"
mkdir -p "$settings"
bash "$here/../../tools/make_hostile_folder.sh" "$clips" "$pictures" 6 "$build/testmedia"

{ printf '%s\r\n%s\r\n' "$clips" "$pictures"; for _ in $(seq 23); do printf '\r\n'; done; } \
  > "$settings/zt_folderlist.txt"
python3 - "$settings/zt_save.dat" "$clips" "$pictures" <<'PY'
import struct, sys
b = bytearray(9104)
def put(offset, value): struct.pack_into('<i', b, offset, value)
for slot, path in enumerate(sys.argv[2:4]):  # each folder's settings go with its path
    b[260 * slot:260 * slot + len(path.encode())] = path.encode()
put(6864, 1); put(6864 + 4, 1)          # both folders on, in order
put(7072, 0)                             # resume on start off
for offset, value in [(7636, 50), (7644, 100), (7652, 60), (7656, 55), (7660, 255),
                      (7664, 5), (7668, 2), (7672, 5), (7676, 1)]:
    put(offset, value)
open(sys.argv[1], 'wb').write(b)
PY

start_player
win=""
deadline=$((SECONDS + 120))
while [ $SECONDS -lt $deadline ]; do
  read -r win < <(xdotool search --class '^Tasvile$' 2>/dev/null) || true
  [ -n "$win" ] && break
  nap 0.1
done
[ -n "$win" ] || { cat "$work/player.log" >&2; fail "the window did not show"; }

# Every file the scan lists (not the FIFO; .ts is no media extension).
expected=$(cd "$clips" && ls | grep -Ev '(_x_fifo\.mp4|\.ts)$' | sort)
count=$(echo "$expected" | wc -l)
first=$(echo "$expected" | head -n 1)
log="$work/chosen.txt"
: > "$log"
# Far longer than any machine the tests run on takes, within the test's own time limit.
end=$((SECONDS + 780))
while [ $SECONDS -lt $end ]; do
  running "$player_pid" || { tail -n 20 "$work/player.log" >&2; fail "the player ended"; }
  note_choice "$log"
  # Seen everything and started over: done.
  [ ${#chosen_names[@]} -ge "$count" ] && [ "$chosen" = "$first" ] && break
  clear_halt "$win" 5
  nap 0.2
done
echo "chosen in turn: $(tr '\n' ' ' < "$log")"
missing=$(comm -23 <(echo "$expected") <(sort -u "$log"))
[ -z "$missing" ] || fail "never chosen: $(echo $missing)"
[ "$(tail -n 1 "$log")" = "$first" ] || fail "did not start over at $first"

python3 "$here/x11_close.py" "$win"
wait_exit "$player_pid" 60 || fail "the close box did not end the player"
echo "hostile_files: ok"
