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
# Mesa's software renderer starts a drawing thread per processor for each player; with
# several players side by side those threads only fight each other for the cores.
export LP_NUM_THREADS=0
pids=()
# A python3 that is a version manager's shim (pyenv's) starts a dozen processes a call, which
# a busy machine makes seconds: the interpreter it stands for is called directly.
mkdir -p "$work/bin"
ln -s "$(python3 -c 'import sys; print(sys.executable)')" "$work/bin/python3"
export PATH="$work/bin:$PATH"

# running PID: 0 while PID is a background job of this script that has not ended. A number
# of a process that ended may already be another's, of a script running beside this one:
# its parent must be this shell (or the script's, from a subshell). Read from /proc by the
# shell itself, as it is polled often.
running() {
  local stat state ppid
  { read -r stat < "/proc/$1/stat"; } 2>/dev/null || return 1
  stat=${stat##*) }  # past "pid (name) ": the name may hold spaces and parentheses
  state=${stat%% *}
  stat=${stat#* }
  ppid=${stat%% *}
  [ "$state" != Z ] && [ "$state" != X ] && { [ "$ppid" = $$ ] || [ "$ppid" = "$BASHPID" ]; }
}

cleanup() {
  for p in "${pids[@]}"; do running "$p" && kill -9 "$p" 2>/dev/null || true; done
  [ -n "${wm_pid:-}" ] && running "$wm_pid" && kill "$wm_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && running "$xvfb_pid" && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# start_x: an X server of this script's own; DISPLAY names it.
start_x() {
  local n i j
  for ((i = 0; i < 20; i++)); do
    # Other X servers on the machine may have lost their lock files: a display number few
    # take, and the server answering on it must be this one.
    n=$((200 + RANDOM % 30000))
    Xvfb ":$n" -screen 0 1600x900x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    for ((j = 0; j < 100; j++)); do
      if x_server_is "$xvfb_pid" "$n"; then
        export DISPLAY=":$n"
        xdpyinfo >/dev/null 2>&1 && return 0
      fi
      running "$xvfb_pid" || break
      nap 0.1
    done
    running "$xvfb_pid" && kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null || true
  done
  echo "no X server" >&2
  return 1
}

# x_server_is PID N: 0 when display N's socket (its abstract name, which clients try first)
# is one of the descriptors of process PID.
x_server_is() {
  local inode
  inode=$(awk -v name="@/tmp/.X11-unix/X$2" '$8 == name { print $7; exit }' /proc/net/unix)
  [ -n "$inode" ] && find "/proc/$1/fd" -lname "socket:\[$inode\]" 2>/dev/null | grep -q .
}

# start_wm: openbox on the test display, once it has announced itself on the root window.
start_wm() {
  openbox --sm-disable >"$work/wm.log" 2>&1 &
  wm_pid=$!
  local i
  for ((i = 0; i < 300; i++)); do
    [[ $(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) == *'window id'* ]] && return 0
    nap 0.1
  done
  echo "openbox did not start" >&2
  cat "$work/wm.log" >&2
  return 1
}

# stop_wm: back to bare X; the windows it managed stay where they are.
stop_wm() {
  running "$wm_pid" && kill "$wm_pid" 2>/dev/null || true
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
  local x="" y="" w="" h="" line
  while read -r line; do
    case $line in
      "Absolute upper-left X:"*) x=${line##* } ;;
      "Absolute upper-left Y:"*) y=${line##* } ;;
      "Width:"*) w=${line##* } ;;
      "Height:"*) h=${line##* } ;;
    esac
  done <<<"$info"
  echo "$((x - left)) $((y - top)) $w $h"
}

# near A B: |A - B| <= 2.
near() {
  local d=$(($1 - $2))
  [ "${d#-}" -le 2 ]
}

# start_in DIR PROGRAM [args...]: runs PROGRAM in the background with DIR as its working
# folder. It writes its frame trace (TASVILE_FRAME_TRACE, else $work/frames.txt) to $frames.
start_in() {
  local dir=$1 program=$2 preload=
  shift 2
  [ "$program" = "$build/tasvile" ] && preload=${slow_disk_preload:-}
  frames=${TASVILE_FRAME_TRACE:-$work/frames.txt}
  rm -f "$frames"
  trace_reset
  (cd "$dir" && TASVILE_FRAME_TRACE=$frames LD_PRELOAD=${preload:-${LD_PRELOAD:-}} exec "$program" "$@") \
    >"$work/player.log" 2>&1 &
  player_pid=$!
  pids+=("$player_pid")
}

# The player's own clock: its frame trace has a line "ms-since-shown gap-ms cpu-wait-ms" for
# every round of its loop. A wait on it lasts as long for the player however busy the
# machine is. Polled often, so read with the shell's own commands, and only the lines added
# since the last read: from a descriptor kept on the trace, a line not yet whole kept for
# the next. A subshell reads the trace anew on its own descriptor, as what it reads from
# the script's would be lost to the script.
trace=()
trace_fd=""
trace_part=""
trace_pid=""
# trace_reset: the trace is read from its start again (a new player writes a new one).
trace_reset() {
  [ -n "$trace_fd" ] && exec {trace_fd}<&-
  trace=()
  trace_fd=""
  trace_part=""
  trace_pid=$BASHPID
}
read_trace() {
  local line
  [ "$trace_pid" = "$BASHPID" ] || { trace_fd=""; trace_reset; }
  if [ -z "$trace_fd" ]; then
    { exec {trace_fd}< "$frames"; } 2>/dev/null || { trace_fd=""; return 0; }
  fi
  while IFS= read -r -u "$trace_fd" line; do
    trace+=("$trace_part$line")
    trace_part=""
  done
  trace_part+=$line
}
# round_ms I: trace_ms, the player's time (whole ms) at round I of the trace read, from 0;
# 0 for none.
round_ms() {
  trace_ms=0
  [ "$1" -ge 0 ] && trace_ms=${trace[$1]:-0}
  trace_ms=${trace_ms%% *}
  trace_ms=${trace_ms%.*}
}
# nap SECONDS: a sleep that starts no process.
exec {nap_fd}<> <(:)
nap() { read -r -t "$1" -u "$nap_fd" _ || true; }

# shot_after / shot_before: trace_ms, bounds on the player's time of the frame a screenshot
# shows, read before and after taking it. The round that began last may not have drawn yet.
shot_after() { read_trace; round_ms $((${#trace[@]} > 1 ? ${#trace[@]} - 2 : 0)); }
shot_before() { read_trace; round_ms $((${#trace[@]} - 1)); }

# player_wait MS: until MS of the player's time have gone by from its next round (the first
# to see what was just done to it), and one round more, so that what it drew at that time is
# on the screen. Fails when that takes more than 60 s of the wall's time.
player_wait() {
  local n target=-1 deadline=$((SECONDS + 60))
  read_trace
  n=${#trace[@]}
  while [ $SECONDS -lt $deadline ]; do
    read_trace
    if [ "$target" -lt 0 ] && [ ${#trace[@]} -gt "$n" ]; then
      round_ms "$n"
      target=$((trace_ms + $1))
    fi
    if [ "$target" -ge 0 ] && [ ${#trace[@]} -ge 2 ]; then
      round_ms $((${#trace[@]} - 2))
      [ "$trace_ms" -ge "$target" ] && return 0
    fi
    nap 0.02
  done
  fail "the player did not run on for $1 ms within 60 s"
}

# start_player [args...]: runs the player in the background from a folder of its own, with
# the interface pictures beside it and no "files" folder a developer's build tree may hold.
start_player() {
  mkdir -p "$work/run"
  ln -sfn "$build/sys" "$work/run/sys"
  start_in "$work/run" "$build/tasvile" "$@"
}

# wait_window [SECONDS]: the window id of "Tasvile v205" once it shows (within 120 s, or
# SECONDS): mapped, as what is done to it before is lost. Found by its class: this xdotool
# cannot read a title stored as UTF-8, so the title is checked with xprop.
wait_window() {
  local end=$((SECONDS + ${1:-120}))
  while [ $SECONDS -lt $end ]; do
    id=""
    read -r id < <(xdotool search --classname '^Tasvile$' 2>/dev/null) || true
    if [ -n "$id" ] && [[ $(xprop -id "$id" _NET_WM_NAME 2>/dev/null) == *'= "Tasvile v205"' ]] &&
       [[ $(xwininfo -id "$id" 2>/dev/null) == *'Map State: IsViewable'* ]]; then
      echo "$id"
      return 0
    fi
    nap 0.1
  done
  echo "the window did not show" >&2
  cat "$work/player.log" >&2
  { echo "X server on $DISPLAY:"; cat "$work/xvfb.log"; xdpyinfo | head -n 3; } >&2 2>&1 || true
  return 1
}

# wait_exit PID SECONDS: 0 when the process ended in time.
wait_exit() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    running "$1" || return 0
    nap 0.1
  done
  return 1
}

# lit WIN: the shares of lit pixels in the top and in the bottom quarter of the window,
# from one screenshot; "0 0" while the window cannot be taken (not yet mapped).
lit() {
  import -window "$1" png:- 2>/dev/null | convert - -colorspace gray -threshold 8% \
    \( +clone -gravity north -crop 100%x25%+0+0 +repage -format '%[fx:mean] ' -write info: +delete \) \
    -gravity south -crop 100%x25%+0+0 +repage -format '%[fx:mean]\n' info: 2>/dev/null || echo "0 0"
}

# above A B: A > B, as decimals.
above() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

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

# menu_wakes WIN SECONDS [X Y]: 0 when both panels show to a pointer moving about (X, Y)
# (default (40, 200)) within SECONDS; prints their "top/bottom" shares. The pointer keeps
# moving while a screenshot is taken: one can take seconds to start on a busy machine, and
# the menu hides half a second after the pointer rests. It rests at (X, Y) afterwards.
menu_wakes() {
  local end=$((SECONDS + $2)) x=${3:-40} y=${4:-200} top=0 bottom=0 jiggle woke=1
  ( while :; do
      xdotool mousemove --window "$1" $((x + 10)) "$y"; nap 0.1
      xdotool mousemove --window "$1" "$x" "$y"; nap 0.1
    done ) 2>/dev/null &
  jiggle=$!
  while [ $SECONDS -lt $end ]; do
    read -r top bottom < <(lit "$1")
    if above "$top" 0.01 && above "$bottom" 0.01; then
      woke=0
      break
    fi
  done
  kill "$jiggle" 2>/dev/null || true
  wait "$jiggle" 2>/dev/null || true
  xdotool mousemove --window "$1" "$x" "$y"
  echo "$top/$bottom"
  return $woke
}

# wake_menu WIN WHEN [X Y]: menu_wakes within 300 s, or fails naming WHEN. A machine four
# times over busy can take seconds for each screenshot and keep the player from its frames.
wake_menu() {
  menu_wakes "$1" 300 "${@:3}" || fail "the menu did not show $2"
}

# colour: the dominant colour at the centre of window $win (red, green, yellow, blue or other);
# nothing, and 1, while the window cannot be taken. Named by the shell, as it is polled.
colour() {
  local r="" g="" b=""
  read -r r g b < <(import -window "$win" -gravity center -crop 2x2+0+0 +repage -depth 8 \
    -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info: 2>/dev/null) || true
  [ -n "$r" ] || return 1
  if ((r > 150 && g < 90 && b < 90)); then echo red
  elif ((r > 150 && g > 150 && b < 90)); then echo yellow
  elif ((g > 150 && r < 90 && b < 90)); then echo green
  elif ((b > 150 && r < 90 && g < 90)); then echo blue
  else echo other
  fi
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

# state_path_from FD VAR: VAR, the path the state file open on FD would resume: its bytes
# up to the first NUL or line end. Read with the shell's own commands, which keep no NUL:
# one field a NUL, each joined again by a line end, so that bytes keep their places.
state_path_from() {
  local LC_ALL=C fields joined
  mapfile -t -d '' -u "$1" fields
  printf -v joined '%s\n' "${fields[@]}"
  joined=${joined:7112:260}
  printf -v "$2" '%s' "${joined%%$'\n'*}"
}

# resume_path: the path the state file would resume, "" before it is first written.
resume_path() {
  local fd path=""
  if { exec {fd}< "$settings/zt_save.dat"; } 2>/dev/null; then
    state_path_from "$fd" path
    exec {fd}<&-
  fi
  echo "$path"
}

# read_resume: resume, as resume_path prints it; 1 when the state file is still the one read
# last (resume stands), as it is polled often. The player writes a new file and renames it
# over the old: a descriptor kept on the file read tells whether the name now points to
# another. A write in place (a script's) comes after a mark touched before the read, or
# within its clock tick, and is read again too. A subshell reads on its own.
resume=""
resume_fd=""
resume_pid=""
read_resume() {
  local file=$settings/zt_save.dat mark=$work/resume_read.$BASHPID
  if [ "$resume_pid" = "$BASHPID" ]; then
    [ -n "$resume_fd" ] && [[ $file -ef /dev/fd/$resume_fd && $mark -nt $file ]] && return 1
    [ -n "$resume_fd" ] && exec {resume_fd}<&-
  fi
  resume_pid=$BASHPID
  resume_fd=""
  resume=""
  : > "$mark"
  { exec {resume_fd}< "$file"; } 2>/dev/null || { resume_fd=""; return 0; }
  state_path_from "$resume_fd" resume
}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# le32 FILE OFFSET: the signed 32-bit little-endian number at OFFSET (od starts far sooner
# than python on a busy machine).
le32() {
  local n
  read -r n < <(od -An -t d4 -j "$2" -N 4 "$1") && [ -n "$n" ] && echo "$n"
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
# is the name of the item now (the log's last line), chosen_at the time ($SECONDS) it was
# seen chosen, and chosen_names holds every name the log has, so that a loop can count
# them without reading the log again.
chosen=""
chosen_at=$SECONDS
declare -A chosen_names=()
note_choice() {
  local now
  read_resume || true
  now=${resume##*/}
  [ -n "$now" ] || return 0
  if [ "$now" != "$chosen" ]; then
    echo "$now" >> "$1"
    chosen=$now
    chosen_at=$SECONDS
    chosen_names[$now]=1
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
# window $win, placed as the interface places them for the window's client size. Paced by
# the player's clock. The pointer moves once more just before the press, so that the menu
# is up for it however long the player waited for the machine, and the button goes up at
# once: the player sees it held for one frame, which a busy machine can make long enough
# for a held button to repeat its command.
click() {
  read -r x y < <(python3 "$here/panel_point.py" "$1" "$2" "$(xwininfo -id "$win")")
  xdotool mousemove --window "$win" $((x - 1)) "$y"
  player_wait 300  # the movement shows the menu
  xdotool mousemove --window "$win" "$x" "$y" click 1
  player_wait 500  # past the command's cooldown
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
