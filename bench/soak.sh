#!/usr/bin/env bash
# Soak: the real player under Xvfb on a random-order folder of short clips with
# damaged and hostile ones among them and a picture folder with damaged pictures.
# Every minute it prints the player's RSS, threads and open descriptors, the number
# of items chosen and the longest time without a new choice. A failed item halts
# the player until a click: the script clicks whenever nothing new was chosen for
# 8 s, and the longest time is also given without those halts.
# Usage: bash bench/soak.sh [minutes=30] [build dir=build-release]
# (a Release build is made when the build dir is missing).
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-30}"
build="${2:-build-release}"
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
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

bash tools/make_hostile_folder.sh "$work/clips" "$work/pictures" 40
ls "$work/clips" > "$work/clips.txt"
echo "clips folder: $(wc -l < "$work/clips.txt") files; pictures: $(ls "$work/pictures" | wc -l) files"
{ printf '%s\r\n%s\r\n' "$work/clips" "$work/pictures"; for _ in $(seq 23); do printf '\r\n'; done; } \
  > "$settings/zt_folderlist.txt"
python3 - "$settings/zt_save.dat" "$work/clips" "$work/pictures" <<'PY'
import struct, sys
b = bytearray(9104)
def put(offset, value): struct.pack_into('<i', b, offset, value)
for slot, path in enumerate(sys.argv[2:4]):  # each folder's settings go with its path
    b[260 * slot:260 * slot + len(path.encode())] = path.encode()
put(6864, 2); put(6864 + 4, 1)          # clips at random, pictures in order
put(7072, 0)
for offset, value in [(7636, 50), (7644, 100), (7652, 60), (7656, 55), (7660, 255),
                      (7664, 5), (7668, 2), (7672, 5), (7676, 1)]:
    put(offset, value)
open(sys.argv[1], 'wb').write(b)
PY

Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")"
ln -sfn "$build/sys" "$work/run/sys"
(cd "$work/run" && exec "$build/tasvile") >"$work/player.log" 2>&1 &
player=$!
win=""
for _ in $(seq 300); do
  win=$(xdotool search --class '^Tasvile$' 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "the window did not show"; exit 1; }

resume_path() {
  dd if="$settings/zt_save.dat" bs=1 skip=7112 count=260 2>/dev/null | tr '\0' '\n' | head -n 1 || true
}
now_ms() { date +%s%3N; }
last="" chooses=0 clicks=0
last_change=$(now_ms) last_event=$last_change
longest=0 longest_unhalted=0
start=$(now_ms)
next_report=$((start + 60000))
minute=0
echo "minute  rss_MB  threads  fds  chosen  clicks  longest_s  longest_without_halts_s"
while :; do
  t=$(now_ms)
  kill -0 "$player" 2>/dev/null || { echo "the player ended"; tail -n 20 "$work/player.log"; exit 1; }
  p=$(resume_path)
  if [ -n "$p" ] && [ "$p" != "$last" ]; then
    gap=$((t - last_change)) since_event=$((t - last_event))
    [ $gap -gt $longest ] && longest=$gap
    [ $since_event -gt $longest_unhalted ] && longest_unhalted=$since_event
    last=$p last_change=$t last_event=$t chooses=$((chooses + 1))
  elif [ $((t - last_event)) -ge 8000 ]; then
    xdotool mousemove --window "$win" 640 360 click 1 2>/dev/null || true
    since_event=$((t - last_event))
    [ $since_event -gt $longest_unhalted ] && longest_unhalted=$since_event
    last_event=$t clicks=$((clicks + 1))
  fi
  if [ "$t" -ge "$next_report" ]; then
    minute=$((minute + 1))
    rss=$(awk '/VmRSS/ {print int($2 / 1024)}' "/proc/$player/status")
    threads=$(awk '/Threads/ {print $2}' "/proc/$player/status")
    fds=$(ls "/proc/$player/fd" | wc -l)
    gap=$((t - last_change))
    cur=$longest; [ $gap -gt $cur ] && cur=$gap
    printf '%6d  %6d  %7d  %3d  %6d  %6d  %9.1f  %23.1f\n' $minute "$rss" "$threads" "$fds" $chooses $clicks \
      "$(echo "$cur / 1000" | bc -l)" "$(echo "$longest_unhalted / 1000" | bc -l)"
    next_report=$((next_report + 60000))
    [ $minute -ge "$minutes" ] && break
  fi
  sleep 0.25
done
lines=$(wc -l < "$work/player.log")
echo "standard error: $lines lines over $minutes min"
python3 tests/e2e/x11_close.py "$win"
for _ in $(seq 100); do kill -0 "$player" 2>/dev/null || break; sleep 0.1; done
kill -0 "$player" 2>/dev/null && echo "the close box did not end the player" || echo "ended on its close box"
