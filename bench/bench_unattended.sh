#!/usr/bin/env bash
# Whether the channel goes on by itself where files and disks are at fault, build beside
# build. Each run is the real player on an in-order folder, watched through its state
# file (written whenever an item is chosen); when nothing was chosen for 12 s the player
# counts as halted and gets a click, as a person would give it.
#   short items:  one-frame clips with and without sound, three frames, 1 s of sound,
#                 a 2 s clip; 60 s
#   bad sector:   3 s clip, a 30 s clip whose reads fail with EIO from about 8 s in
#                 (the file still opens), 3 s clip; 120 s
#   long load:    Page Up 2 s into a first open that takes 20 s: the seconds until the
#                 next item is chosen
#
# Usage: bash bench/bench_unattended.sh BUILD... (Release builds with tests/libslow_disk.so)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
builds=()
for b in "$@"; do builds+=("$(cd "$b" && pwd)"); done
[ ${#builds[@]} -gt 0 ] || { echo "usage: $0 BUILD..." >&2; exit 2; }
source "$here/players.sh"
start_scratch unattended
start_x
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
clip() {  # clip SECONDS FILE [sound 0]
  local sound=(-f lavfi -i "sine=frequency=440:sample_rate=44100:duration=$1" -c:a aac -ac 2)
  [ "${3:-1}" = 0 ] && sound=()
  ff -f lavfi -i "testsrc2=size=320x240:rate=25:duration=$1" "${sound[@]}" -c:v libx264 -preset veryfast \
     -b:v 1M -pix_fmt yuv420p -movflags +faststart "$2"
}
short="$work/short"
bad="$work/bad"
long="$work/long"
mkdir -p "$short" "$bad" "$long"
clip 0.04 "$short/01 one frame.mp4" 0
clip 0.04 "$short/02 one frame and sound.mp4"
clip 0.12 "$short/03 three frames.mp4" 0
ff -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=1" -ac 2 -c:a pcm_s16le "$short/04 one second.wav"
clip 2 "$short/05 two seconds.mp4"
clip 3 "$bad/01 first.mp4"
clip 30 "$bad/02 bad sector.mp4"
clip 3 "$bad/03 third.mp4"
bad_byte=$(($(stat -c %s "$bad/02 bad sector.mp4") * 8 / 30))
clip 3 "$long/01 first.mp4"
clip 30 "$long/02 waking.mp4"
clip 30 "$long/03 third.mp4"

# start FOLDER SHIM_SETTINGS...: the player of $build on FOLDER (slot 0, in order); sets
# state to its state file and player to its pid.
start() {
  local folder=$1 home
  shift
  home=$(tasvile_home)
  state="$home/.config/Vardelium/Tasvile/zt_save.dat"
  { printf '%s\r\n' "$folder"; for _ in $(seq 24); do printf '\r\n'; done; } \
    >"$home/.config/Vardelium/Tasvile/zt_folderlist.txt"
  python3 - "$state" "$folder" <<'PY'
import struct, sys
b = bytearray(9104)
b[0:len(sys.argv[2].encode())] = sys.argv[2].encode()
for offset, value in [(6864, 1), (7636, 50), (7644, 100), (7652, 60), (7656, 55),
                      (7660, 255), (7664, 5), (7668, 2), (7672, 5), (7676, 1)]:
    struct.pack_into('<i', b, offset, value)
open(sys.argv[1], 'wb').write(b)
PY
  (cd "$home/run" && exec env -u XDG_CONFIG_HOME HOME="$home" SLOWDISK_DIR="$folder" "$@" \
    LD_PRELOAD="$build/tests/libslow_disk.so" "$build/tasvile" >/dev/null 2>&1) &
  player=$!
  for _ in $(seq 300); do
    [ -n "$(xdotool search --classname '^Tasvile$' 2>/dev/null | head -n 1)" ] && break
    sleep 0.1
  done
}
stop() {
  kill "$player" 2>/dev/null || true
  wait "$player" 2>/dev/null || true
}
chosen_name() {
  local path
  path=$(dd if="$state" bs=1 skip=7112 count=260 2>/dev/null | tr '\0' '\n' | head -n 1)
  [ -n "$path" ] && basename "$path" | cut -c1-2
  return 0
}
stamp() { stat -c %Y%N "$state" 2>/dev/null || echo 0; }

# watch SECONDS: prints "choices halts halts-on" over that long, clicking a halted player.
watch() {
  local end=$((SECONDS + $1)) last quiet_since choices=0 halts=0 on=""
  last=$(stamp)
  quiet_since=$SECONDS
  while [ $SECONDS -lt "$end" ]; do
    now=$(stamp)
    if [ "$now" != "$last" ]; then
      last=$now
      quiet_since=$SECONDS
      choices=$((choices + 1))
    elif [ $((SECONDS - quiet_since)) -ge 12 ]; then
      halts=$((halts + 1))
      on="$on $(chosen_name)"
      xdotool mousemove 720 405 mousedown 1 sleep 0.1 mouseup 1
      quiet_since=$SECONDS
    fi
    sleep 0.05
  done
  echo "$choices $halts ${on:- -}"
}

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
echo "| build | short items, 60 s: chosen / halts | bad sector, 120 s: chosen / halts (on) | Page Up in a 20 s open: s to the next item |"
echo "|---|---|---|---|"
for build in "${builds[@]}"; do
  start "$short"
  read -r s_choices s_halts _ < <(watch 60)
  stop
  start "$bad" SLOWDISK_FAIL_AFTER="$bad_byte" SLOWDISK_FAIL_NAME="02 bad"
  read -r b_choices b_halts b_on < <(watch 120)
  stop
  start "$long" SLOWDISK_OPEN_MS=20000 SLOWDISK_OPEN_NAME="02 waking"
  for _ in $(seq 1200); do [ "$(chosen_name)" = 02 ] && break; sleep 0.05; done
  sleep 2
  xdotool mousemove 720 405 keydown Prior sleep 0.1 keyup Prior
  pressed=$SECONDS
  stepped="none in 60 s"
  while [ $((SECONDS - pressed)) -lt 60 ]; do
    [ "$(chosen_name)" = 03 ] && { stepped=$((SECONDS - pressed)); break; }
    sleep 0.05
  done
  stop
  echo "| $build | $s_choices / $s_halts | $b_choices / $b_halts ($b_on) | $stepped |"
done
echo
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
