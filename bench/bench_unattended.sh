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
# and, in a second table, reads that never or barely come back:
#   sleeping .srt: Page Up held 40 s over 200 clips whose .srt files each take 120 s to
#                 open: the player's threads before and after
#   Ctrl+Q taps:  N starts, each ended by one `xdotool key ctrl+q`: how many ended
#   dead share:   a share whose every touch waits 10 minutes in slot 0, a healthy folder
#                 in slot 1: the seconds from the window to the healthy item (up to 120)
#   2 KB/s link:  a 169 KB picture read at 2000 bytes a second: whether it shows within
#                 150 s, and when
#
# Usage: bash bench/bench_unattended.sh BUILD... (Release builds with tests/libslow_disk.so)
# TABLES=reads (or =halts) runs only that table; TAPS sets N (10).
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
srt="$work/srt"
share="$work/share"
healthy="$work/healthy"
link="$work/link"
mkdir -p "$srt" "$share/dead" "$healthy" "$link"
clip 20 "$work/srt_clip.mp4"
for i in $(seq -w 1 200); do
  ln "$work/srt_clip.mp4" "$srt/$i.mp4"
  printf '1\r\n00:00:01,000 --> 00:00:09,000\r\nCUE %s\r\n\r\n' "$i" >"$srt/$i.srt"
done
clip 30 "$healthy/01 healthy.mp4"
cp "$healthy/01 healthy.mp4" "$share/dead/01 dead.mp4"
# Uncompressed: every byte of it comes over the link.
ff -f lavfi -i "color=c=red:size=256x220" -frames:v 1 "$link/01 red.bmp"

# start FOLDER SHIM_SETTINGS...: the player of $build on FOLDER (slot 0, in order; the
# device the shim slows), and on the folder in $also (slot 1) when set; sets state to its
# state file and player to its pid.
start() {
  local folder=$1 home rows=1
  shift
  [ -n "${also:-}" ] && rows=2
  home=$(tasvile_home)
  state="$home/.config/Vardelium/Tasvile/zt_save.dat"
  { printf '%s\r\n' "$folder" ${also:+"$also"}; for _ in $(seq $((25 - rows))); do printf '\r\n'; done; } \
    >"$home/.config/Vardelium/Tasvile/zt_folderlist.txt"
  python3 - "$state" "$folder" ${also:+"$also"} <<'PY'
import struct, sys
b = bytearray(9104)
for slot, folder in enumerate(sys.argv[2:]):
    b[260 * slot:260 * slot + len(folder.encode())] = folder.encode()
    struct.pack_into('<i', b, 6864 + 4 * slot, 1)
for offset, value in [(7636, 50), (7644, 100), (7652, 60), (7656, 55),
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
  kill -9 "$player" 2>/dev/null || true
  wait "$player" 2>/dev/null || true
}
threads() { ls "/proc/$player/task" 2>/dev/null | wc -l; }
# centre_red: the window's centre (1440 x 810 at the top-left) is red.
centre_red() {
  import -window root -crop 2x2+720+405 +repage -depth 8 -format '%[fx:int(255*r)] %[fx:int(255*g)]' info: 2>/dev/null |
    awk '{ exit !($1 > 150 && $2 < 90) }'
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
if [ "${TABLES:-halts}" != reads ]; then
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
fi
if [ "${TABLES:-reads}" != halts ]; then
taps=${TAPS:-10}
echo
echo "| build | threads: before / after 40 s of Page Up over sleeping .srt | Ctrl+Q taps that quit | dead share beside a healthy folder: s to the healthy item | 169 KB picture at 2 KB/s: shown after |"
echo "|---|---|---|---|---|"
for build in "${builds[@]}"; do
  start "$srt" SLOWDISK_OPEN_MS=120000 SLOWDISK_OPEN_NAME=.srt
  for _ in $(seq 600); do [ "$(chosen_name)" = 00 ] && break; sleep 0.05; done
  sleep 3
  t_before=$(threads)
  xdotool mousemove 720 405 keydown Prior
  sleep 40
  xdotool keyup Prior
  t_after=$(threads)
  t_reached=$(basename "$(dd if="$state" bs=1 skip=7112 count=260 2>/dev/null | tr '\0' '\n' | head -n 1)")
  stop

  caught=0
  for _ in $(seq "$taps"); do
    start "$short"
    sleep 2
    xdotool mousemove 720 405 key ctrl+q
    for _ in $(seq 50); do kill -0 "$player" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$player" 2>/dev/null || caught=$((caught + 1))
    stop
  done

  also="$healthy" start "$share/dead" SLOWDISK_WAKE_MS=600000
  shown=$SECONDS
  healthy_at="none in 120 s"
  while [ $((SECONDS - shown)) -lt 120 ]; do
    [ "$(chosen_name)" = 01 ] && [ "$(basename "$(dd if="$state" bs=1 skip=7112 count=260 2>/dev/null | tr '\0' '\n' | head -n 1)")" = "01 healthy.mp4" ] &&
      { healthy_at=$((SECONDS - shown)); break; }
    sleep 0.2
  done
  stop

  start "$link" SLOWDISK_BPS=2000
  shown=$SECONDS
  picture_at="no, not in 150 s"
  while [ $((SECONDS - shown)) -lt 150 ]; do
    centre_red && { picture_at="yes, $((SECONDS - shown)) s"; break; }
    sleep 1
  done
  stop
  echo "| $build | $t_before / $t_after (reached $t_reached) | $caught of $taps | $healthy_at | $picture_at |"
done
fi
echo
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
