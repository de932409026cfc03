# Shared by the end-to-end scripts: a private X server, a fresh HOME, the player.
# Usage: source lib.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
work=$(mktemp -d)
export HOME="$work/home"
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
settings="$HOME/.config/Vardelium/Tasvile"
export SDL_AUDIODRIVER=dummy
pids=()

cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_x() {
  # Xvfb picks a free display itself, so scripts running side by side never share one.
  Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    if [ -s "$work/display" ]; then
      export DISPLAY=":$(head -n 1 "$work/display")"
      xdpyinfo >/dev/null 2>&1 && return 0
    fi
    sleep 0.1
  done
  echo "no X server" >&2
  return 1
}

# start_wm: openbox on the test display, once it has announced itself on the root window.
start_wm() {
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 300); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.1
  done
  echo "openbox did not start" >&2
  cat "$work/wm.log" >&2
  return 1
}

# stop_wm: back to bare X; the windows it managed stay where they are.
stop_wm() {
  kill "$wm_pid" 2>/dev/null || true
  wait "$wm_pid" 2>/dev/null || true
  wm_pid=""
}

# geometry WIN: "x y width height", the outer top-left (the client's place less the frame
# the window manager reports) and the client size.
geometry() {
  local info extents left=0 top=0
  info=$(xwininfo -id "$1")
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null || true)
  if [[ $extents == *=* ]]; then
    IFS=', ' read -r left _ top _ <<<"${extents#*= }"
  fi
  local x y w h
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/^ *Width: *//p' <<<"$info")
  h=$(sed -n 's/^ *Height: *//p' <<<"$info")
  echo "$((x - left)) $((y - top)) $w $h"
}

# near A B: |A - B| <= 2.
near() {
  local d=$(($1 - $2))
  [ "${d#-}" -le 2 ]
}

# start_in DIR PROGRAM [args...]: runs PROGRAM in the background with DIR as its working folder.
start_in() {
  local dir=$1 program=$2 preload=
  shift 2
  [ "$program" = "$build/tasvile" ] && preload=${slow_disk_preload:-}
  (cd "$dir" && LD_PRELOAD=${preload:-${LD_PRELOAD:-}} exec "$program" "$@") >"$work/player.log" 2>&1 &
  player_pid=$!
  pids+=("$player_pid")
}

# start_player [args...]: runs the player in the background from a folder of its own, with
# the interface pictures beside it and no "files" folder a developer's build tree may hold.
start_player() {
  mkdir -p "$work/run"
  ln -sfn "$build/sys" "$work/run/sys"
  start_in "$work/run" "$build/tasvile" "$@"
}

# wait_window [SECONDS]: the window id of "Tasvile v205" once it shows (within 10 s, or
# SECONDS on a machine too busy for that). Found by its class: this xdotool cannot read a
# title stored as UTF-8, so the title is checked with xprop.
wait_window() {
  for _ in $(seq $(( ${1:-10} * 10 ))); do
    id=$(xdotool search --classname '^Tasvile$' 2>/dev/null | head -n 1 || true)
    if [ -n "$id" ] && xprop -id "$id" _NET_WM_NAME 2>/dev/null | grep -q '= "Tasvile v205"$'; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  echo "the window did not show" >&2
  cat "$work/player.log" >&2
  return 1
}

# wait_exit PID SECONDS: 0 when the process ended in time.
wait_exit() {
  for _ in $(seq $(( $2 * 10 ))); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# lit WIN: the shares of lit pixels in the top and in the bottom quarter of the window,
# from one screenshot.
lit() {
  # A window not yet mapped cannot be taken: nothing lit.
  import -window "$1" "$work/shot.png" 2>/dev/null || { echo "0 0"; return 0; }
  local band
  for band in north south; do
    convert "$work/shot.png" -gravity "$band" -crop 100%x25%+0+0 +repage -colorspace gray \
      -threshold 8% -format '%[fx:mean] ' info:
  done
  echo
}

# above A B: A > B, as decimals.
above() { python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) else 1)" "$1" "$2"; }

# menu_shown WIN WHEN / menu_hidden WIN WHEN: both panels lit, or neither; prints
# "top/bottom" shares, or fails naming WHEN.
menu_shown() {
  local top bottom
  read -r top bottom < <(lit "$1")
  above "$bottom" 0.01 || fail "no control bar $2 ($bottom)"
  above "$top" 0.01 || fail "no top panel $2 ($top)"
  echo "$top/$bottom"
}
menu_hidden() {
  local top bottom
  read -r top bottom < <(lit "$1")
  above 0.002 "$bottom" || fail "control bar shown $2 ($bottom)"
  above 0.002 "$top" || fail "top panel shown $2 ($top)"
  echo "$top/$bottom"
}

# wake_menu WIN WHEN: moves the pointer over the window until both panels show (the first
# frames may come late on a busy machine); fails naming WHEN after 30 tries.
wake_menu() {
  local i top bottom
  for i in $(seq 30); do
    xdotool mousemove --window "$1" $(( 40 + i % 2 * 10 )) 200
    sleep 0.05
    read -r top bottom < <(lit "$1")
    if above "$top" 0.01 && above "$bottom" 0.01; then
      echo "$top/$bottom"
      return 0
    fi
    sleep 0.5
  done
  fail "the menu did not show $2 ($top/$bottom)"
}

# colour: the dominant colour at the centre of window $win (red, green, yellow, blue or other).
colour() {
  import -window "$win" -gravity center -crop 2x2+0+0 +repage -depth 8 -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: 2>/dev/null |
    awk '{ r=$1; g=$2; b=$3;
           if (r>150 && g<90 && b<90) print "red";
           else if (r>150 && g>150 && b<90) print "yellow";
           else if (g>150 && r<90 && b<90) print "green";
           else if (b>150 && r<90 && g<90) print "blue";
           else print "other" }'
}

# centre_and_subtitle WIN: the colour at the window's centre (red, blue, green or other) and
# the count of white pixels in its bottom quarter, where the subtitle lines stand.
centre_and_subtitle() {
  import -window "$1" -depth 8 ppm:- 2>/dev/null | python3 -c '
import sys
data = sys.stdin.buffer.read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
px = parts[4]
def at(x, y):
    i = (y * w + x) * 3
    return px[i], px[i + 1], px[i + 2]
r, g, b = at(w // 2, h // 2)
name = "other"
if r > 150 and g < 90 and b < 90: name = "red"
elif b > 150 and r < 90 and g < 90: name = "blue"
elif g > 150 and r < 90 and b < 90: name = "green"
white = 0
for y in range(h * 3 // 4, h):
    row = px[(y * w) * 3:(y * w + w) * 3]
    for x in range(0, w * 3, 3):
        if row[x] > 220 and row[x + 1] > 220 and row[x + 2] > 220:
            white += 1
print(name, white)
' 2>/dev/null || echo "none 0"
}

# clip SECONDS FILE: a moving picture with a tone, about 1 Mbit/s, its index in front.
clip() {
  ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=320x240:rate=25:duration=$1" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$1" -c:v libx264 -preset veryfast -b:v 1M \
    -pix_fmt yuv420p -c:a aac -ac 2 -movflags +faststart "$2"
}

# resume_path: the path the state file would resume, "" before it is first written.
resume_path() {
  dd if="$settings/zt_save.dat" bs=1 skip=7112 count=260 2>/dev/null | tr '\0' '\n' | head -n 1 || true
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# le32 FILE OFFSET: the signed 32-bit little-endian number at OFFSET.
le32() {
  python3 -c "import struct,sys; print(struct.unpack_from('<i', open(sys.argv[1],'rb').read(), int(sys.argv[2]))[0])" "$1" "$2"
}

# write_folder_list DIR...: the folder list with these folders in slots 0, 1, ...
write_folder_list() {
  { for dir in "$@"; do printf '%s\r\n' "$dir"; done
    for _ in $(seq $((25 - $#))); do printf '\r\n'; done; } > "$settings/zt_folderlist.txt"
}

# write_state IMAGE_TIME MODE...: a state file with the folders of the slots 0, 1, ... in
# these modes, no resume point, resume on start off, and the other options at their defaults.
# Its folder paths are those of the folder list, as the program writes them.
write_state() {
  python3 - "$settings/zt_save.dat" "$settings/zt_folderlist.txt" "$@" <<'PY'
import struct, sys
b = bytearray(9104)
def put(offset, value): struct.pack_into('<i', b, offset, value)
for slot, line in enumerate(open(sys.argv[2], 'rb').read().split(b'\r\n')[:25]):
    b[260 * slot:260 * slot + len(line)] = line
for slot, mode in enumerate(sys.argv[4:]):
    put(6864 + 4 * slot, int(mode))      # folder modes
put(7072, 0)                             # resume on start off
for offset, value in [(7636, 50), (7644, 100), (7652, int(sys.argv[3])), (7656, 55),
                      (7660, 255), (7664, 5), (7668, 2), (7672, 5), (7676, 1)]:
    put(offset, value)
open(sys.argv[1], 'wb').write(b)
PY
}

# note_choice LOG: appends to LOG the name of an item chosen since the last call; chosen
# is the name of the item now, chosen_at the time ($SECONDS) it was seen chosen.
chosen=""
chosen_at=$SECONDS
note_choice() {
  local now
  now=$(resume_path)
  [ -n "$now" ] || return 0
  now=$(basename "$now")
  if [ "$now" != "$chosen" ]; then
    echo "$now" >> "$1"
    chosen=$now
    chosen_at=$SECONDS
  fi
}

# clear_halt WIN SECONDS: a click on the picture once nothing new was chosen for SECONDS,
# as a failed load halts the player until one.
clear_halt() {
  if [ $((SECONDS - chosen_at)) -ge "$2" ]; then
    xdotool mousemove --window "$1" 400 300 click 1 2>/dev/null || true
    chosen_at=$SECONDS
  fi
}

# click U V: a press and release on panel point (U, V) of the top or page panel of the
# window $win, placed as the interface places them for the window's client size.
click() {
  read -r x y < <(python3 "$here/panel_point.py" "$1" "$2" "$(xwininfo -id "$win")")
  xdotool mousemove --window "$win" "$x" "$y"
  sleep 0.3  # the movement shows the menu
  xdotool mousedown 1
  sleep 0.15
  xdotool mouseup 1
  sleep 0.5  # past the command's cooldown
}

# slow_disk DIR [VAR=VALUE...]: the players started after this see DIR as a slow or failing
# device (tests/e2e/slow_disk.cpp names the settings). Only the player gets the shim: the
# X tools stay fast. A sanitized player needs its runtime loaded before the shim.
slow_disk() {
  export SLOWDISK_DIR="$1"
  shift
  local v
  for v in "$@"; do export "${v?}"; done
  local asan
  asan=$(ldd "$build/tasvile" | awk '/libasan/ {print $3}')
  slow_disk_preload="${asan:+$asan }$build/tests/libslow_disk.so"
}
