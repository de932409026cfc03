#!/usr/bin/env bash
# Soak: the real player under Xvfb for a long run. Every minute it prints the player's
# RSS (with its anonymous and file-backed parts), threads and open descriptors, the
# number of items chosen and the longest time without a new choice.
# Two libraries:
# - hostile (default): a random-order folder of short clips with damaged and hostile ones
#   among them and a picture folder with damaged pictures. A failed item halts the player
#   until a click: the script clicks whenever nothing new was chosen for 8 s, and the
#   longest time is also given without those halts.
# - mixed: 3,000 pictures of many sizes and kinds, 300 clips and 20 sounds in six folders
#   (tools/make_mixed_folder.sh, made once into $SOAK_MEDIA, default
#   /tmp/tasvile-soak-media), with random input every 1 to 4 s: keys (held ones too),
#   pauses, the wheel, window-mode switches, settings-page and folder-page edits.
# SOAK_WRAP runs the player under a tool (e.g. "heaptrack -o /tmp/soak"); SOAK_LOG keeps
# the player's standard error in that file; SOAK_SMAPS writes where the resident memory
# lies (bench/smaps_summary.py) into that file every minute.
# Usage: bash bench/soak.sh [minutes=30] [build dir=build-release] [hostile|mixed]
# (a Release build is made when the build dir is missing).
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-30}"
build="${2:-build-release}"
library="${3:-hostile}"
if [ ! -x "$build/tasvile" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target tasvile >/dev/null
fi
build=$(cd "$build" && pwd)
work=$(mktemp -d)
export HOME="$work/home"
unset XDG_CONFIG_HOME
export SDL_AUDIODRIVER=dummy
settings="$HOME/.config/Vardelium/Tasvile"
mkdir -p "$settings" "$work/run"
cleanup() {
  [ -n "${player:-}" ] && kill -9 "$player" 2>/dev/null || true
  [ -n "${wrapper:-}" ] && wait "$wrapper" 2>/dev/null || true
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# folders_and_state PATH:MODE:INTERVAL...: the folder list and a state file that gives
# each folder its play mode and segment interval.
folders_and_state() {
  local paths=()
  for f in "$@"; do paths+=("${f%%:*}"); done
  { printf '%s\r\n' "${paths[@]}"; for _ in $(seq $((25 - $#))); do printf '\r\n'; done; } \
    > "$settings/zt_folderlist.txt"
  python3 - "$settings/zt_save.dat" "$@" <<'PY'
import struct, sys
b = bytearray(9104)
def put(offset, value): struct.pack_into('<i', b, offset, value)
for slot, folder in enumerate(sys.argv[2:]):  # each folder's settings go with its path
    path, mode, interval = folder.split(':')
    b[260 * slot:260 * slot + len(path.encode())] = path.encode()
    put(6864 + 4 * slot, int(mode))
    put(7892 + 4 * slot, int(interval))
put(7072, 0)
for offset, value in [(7636, 50), (7644, 100), (7652, 60), (7656, 55), (7660, 255),
                      (7664, 5), (7668, 2), (7672, 5), (7676, 1)]:
    put(offset, value)
open(sys.argv[1], 'wb').write(b)
PY
}

if [ "$library" = mixed ]; then
  media="${SOAK_MEDIA:-/tmp/tasvile-soak-media}"
  bash tools/make_mixed_folder.sh "$media"
  echo "mixed library: $(find "$media" -type f ! -name '.*' | wc -l) files in $media"
  # Pictures in order and at random, clips in order and at random, sounds at random in
  # 60 s segments.
  folders_and_state "$media/pictures1:1:0" "$media/pictures2:2:0" "$media/pictures3:2:0" \
    "$media/clips1:1:0" "$media/clips2:2:0" "$media/sounds:2:1"
  halt_after_ms=120000  # longer than the longest sound
else
  bash tools/make_hostile_folder.sh "$work/clips" "$work/pictures" 40
  ls "$work/clips" > "$work/clips.txt"
  echo "clips folder: $(wc -l < "$work/clips.txt") files; pictures: $(ls "$work/pictures" | wc -l) files"
  folders_and_state "$work/clips:2:0" "$work/pictures:1:0"
  halt_after_ms=8000
fi

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
ln -sfn "$build/sys" "$work/run/sys"
log="${SOAK_LOG:-$work/player.log}"
(cd "$work/run" && exec ${SOAK_WRAP:-} "$build/tasvile") >"$log" 2>&1 &
wrapper=$!
win=""
for _ in $(seq 300); do
  win=$(xdotool search --class '^Tasvile$' 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "the window did not show"; exit 1; }
player=$(xdotool getwindowpid "$win")  # the player itself, also under SOAK_WRAP

press() {
  read -r x y < <(python3 tests/e2e/panel_point.py "$1" "$2" "$(xwininfo -id "$win")")
  xdotool mousemove --window "$win" "$x" "$y" sleep 0.3 click 1 sleep 0.5 2>/dev/null || true
}
pick() { local a=("$@"); echo "${a[$((RANDOM % ${#a[@]}))]}"; }
# One random action of a person at the player. Folder rows are edited with the buttons
# that change a row in place (mode, position, depth) and the rescan; rows are never
# selected, deleted or opened in the file manager.
random_input() {
  case $((RANDOM % 12)) in
    0 | 1) xdotool key --window "$win" "$(pick Right Left Up Down Prior Next z x c KP_Add KP_Subtract ctrl+Right ctrl+Left)" ;;
    2) k=$(pick Right Left Up Down)
       xdotool keydown --window "$win" "$k" sleep "$(pick 0.8 1.5 2.5)" keyup --window "$win" "$k" ;;
    3) xdotool key --window "$win" space sleep "$(pick 0.5 1 2)" key --window "$win" space ;;
    4) xdotool mousemove --window "$win" $((RANDOM % 1200 + 40)) $((RANDOM % 600 + 60)) \
         click "$(pick 4 5)" ;;
    5) xdotool key --window "$win" Return sleep 2 key --window "$win" Return ;;
    6 | 7) press 350 70  # settings page: a value or a mode
       for _ in $(seq $((1 + RANDOM % 3))); do
         press "$(pick 70 210 490 630)" "$(pick 350 490 630 770)"
       done
       press 560 70 ;;
    8 | 9 | 10) press 490 70  # folder page
       for _ in $(seq $((1 + RANDOM % 3))); do
         press "$(pick 70 266 434 525)" "$(pick 210 350 490 630 770)"
       done
       [ $((RANDOM % 4)) -eq 0 ] && press 560 910
       [ $((RANDOM % 3)) -eq 0 ] && press 350 910
       press 560 70 ;;
    11) xdotool mousemove --window "$win" $((RANDOM % 1200 + 40)) $((RANDOM % 600 + 60)) ;;
  esac
  inputs=$((inputs + 1))
}

resume_path() {
  dd if="$settings/zt_save.dat" bs=1 skip=7112 count=260 2>/dev/null | tr '\0' '\n' | head -n 1 || true
}
now_ms() { date +%s%3N; }
last="" chooses=0 clicks=0 inputs=0
next_input=$(( $(date +%s%3N) + 5000 ))
last_change=$(now_ms) last_event=$last_change
longest=0 longest_unhalted=0
start=$(now_ms)
next_report=$((start + 60000))
minute=0
echo "minute  rss_MB  anon_MB  file_MB  threads  fds  chosen  clicks  inputs  longest_s  longest_without_halts_s"
while :; do
  t=$(now_ms)
  kill -0 "$player" 2>/dev/null || { echo "the player ended"; tail -n 20 "$log"; exit 1; }
  p=$(resume_path)
  if [ -n "$p" ] && [ "$p" != "$last" ]; then
    gap=$((t - last_change)) since_event=$((t - last_event))
    [ $gap -gt $longest ] && longest=$gap
    [ $since_event -gt $longest_unhalted ] && longest_unhalted=$since_event
    last=$p last_change=$t last_event=$t chooses=$((chooses + 1))
  elif [ $((t - last_event)) -ge "$halt_after_ms" ]; then
    xdotool mousemove --window "$win" 640 360 click 1 2>/dev/null || true
    since_event=$((t - last_event))
    [ $since_event -gt $longest_unhalted ] && longest_unhalted=$since_event
    last_event=$t clicks=$((clicks + 1))
  fi
  if [ "$library" = mixed ] && [ "$t" -ge "$next_input" ]; then
    random_input
    next_input=$(($(now_ms) + 1000 + RANDOM % 3000))
  fi
  if [ "$t" -ge "$next_report" ]; then
    minute=$((minute + 1))
    rss=$(awk '/VmRSS/ {print int($2 / 1024)}' "/proc/$player/status")
    anon=$(awk '/RssAnon/ {print int($2 / 1024)}' "/proc/$player/status")
    file=$(awk '/RssFile|RssShmem/ {s += $2} END {print int(s / 1024)}' "/proc/$player/status")
    threads=$(awk '/Threads/ {print $2}' "/proc/$player/status")
    fds=$(ls "/proc/$player/fd" | wc -l)
    if [ -n "${SOAK_SMAPS:-}" ]; then
      [ $minute -eq 1 ] && printf 'minute %s\n' "$(python3 bench/smaps_summary.py "$player" --header | head -n 1)" \
        > "$SOAK_SMAPS"
      printf '%d %s\n' $minute "$(python3 bench/smaps_summary.py "$player")" >> "$SOAK_SMAPS"
    fi
    gap=$((t - last_change))
    cur=$longest; [ $gap -gt $cur ] && cur=$gap
    printf '%6d  %6d  %7d  %7d  %7d  %3d  %6d  %6d  %6d  %9.1f  %23.1f\n' $minute "$rss" "$anon" "$file" \
      "$threads" "$fds" $chooses $clicks $inputs \
      "$(echo "$cur / 1000" | bc -l)" "$(echo "$longest_unhalted / 1000" | bc -l)"
    next_report=$((next_report + 60000))
    [ $minute -ge "$minutes" ] && break
  fi
  sleep 0.25
done
lines=$(wc -l < "$log")
echo "standard error: $lines lines over $minutes min"
python3 tests/e2e/x11_close.py "$win"
for _ in $(seq 300); do kill -0 "$player" 2>/dev/null || break; sleep 0.1; done
kill -0 "$player" 2>/dev/null && echo "the close box did not end the player" || echo "ended on its close box"
