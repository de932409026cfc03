#!/usr/bin/env bash
# An in-order folder on a disk that sleeps: the first open of each file there takes 7 s,
# as a USB disk waking does. "01 first.mp4" is stored to resume at 12 s with resume on
# start on. Without a click, the player must wait for the disk and play 01 from 12 s
# (red before 12 s, green for a minute after), and the state file must still name 01 with
# a point past 12 s when the close box ends the run. 01's first frame is yellow: the seek
# to 12 s leaves it up until the frame there is decoded, which a busy machine makes long.
source "$(dirname "$0")/lib.sh" "$1"
start_x

disk="$work/media/disk"
mkdir -p "$disk" "$settings"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
ff -f lavfi -i "color=c=0xffff00:size=320x240:rate=25:duration=0.04" \
   -f lavfi -i "color=c=0xff0000:size=320x240:rate=25:duration=11.96" \
   -f lavfi -i "color=c=0x00ff00:size=320x240:rate=25:duration=60" \
   -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=72" \
   -filter_complex "[0:v][1:v][2:v]concat=n=3:v=1:a=0[v]" -map "[v]" -map 3:a \
   -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 "$disk/01 first.mp4"
ff -f lavfi -i "color=c=0x0000ff:size=320x240:rate=25:duration=4" \
   -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=4" \
   -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$disk/02 second.mp4"

write_folder_list "$disk"
write_state 60 1
python3 - "$settings/zt_save.dat" "$disk/01 first.mp4" <<'PY'
import struct, sys
b = bytearray(open(sys.argv[1], 'rb').read())
def put(offset, value): struct.pack_into('<i', b, offset, value)
put(7072, 1)       # resume on start
put(7076, 2)       # the folder held two items
put(7080, 12000)   # at 12 s
put(7084, 0)       # folder 0
put(7088, 0)       # its first item
path = sys.argv[2].encode()
b[7112:7112 + 260] = path + bytes(260 - len(path))
open(sys.argv[1], 'wb').write(b)
PY

xdotool mousemove 1599 899
slow_disk "$disk" SLOWDISK_OPEN_MS=7000
start_player
win=$(wait_window)

# The colours at the centre, collapsed, until 01's second half shows; never a click.
seen=""
end=$((SECONDS + 180))
while [ $SECONDS -lt $end ]; do
  running "$player_pid" || { tail -n 20 "$work/player.log" >&2; fail "the player ended"; }
  now=$(colour || true)  # none while the window cannot be taken
  case "$now" in
    red | green | blue) [ "${seen##* }" = "$now" ] || seen="$seen $now" ;;
  esac
  case "$now" in red | green | blue) break ;; esac
  nap 0.3
done
echo "colours:$seen"
case "$seen" in
  *red*) fail "01 played from its start, not from 12 s" ;;
  *blue*) fail "01 was skipped for 02" ;;
  *green*) ;;
  *) fail "nothing played within 180 s (a halt waiting for a click?)" ;;
esac
player_wait 2000  # it plays on

python3 "$here/x11_close.py" "$win"
wait_exit "$player_pid" 60 || fail "the close box did not end the player"
name=$(basename "$(resume_path)")
point=$(le32 "$settings/zt_save.dat" 7080)
echo "state file: $name at $point ms"
[ "$name" = "01 first.mp4" ] || fail "the state file names $name, not 01 first.mp4"
[ "$point" -ge 12000 ] || fail "the resume point $point ms is before 12 s"
echo "slow_open_resume: ok"
