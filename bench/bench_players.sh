#!/usr/bin/env bash
# This player beside mpv and ffplay on the same generated files, one at a time on one
# Xvfb (software GL), each in a 1440 x 810 window, the order turned round over three
# rounds. Prints, per file, the median over the rounds of: CPU seconds (user + system,
# all threads) per SECONDS of play, peak resident memory, the time from the start to
# the first picture on the screen, and the ratios to mpv and ffplay.
#
# Usage: bash bench/bench_players.sh [build dir (a Release build)] [seconds, default 30]
# mpv is installed with apt-get when missing; it only serves as a yardstick.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
seconds=${2:-30}
[ -x "$build/tasvile" ] || { echo "no $build/tasvile: build it first" >&2; exit 1; }
source "$here/players.sh"
need_mpv
start_scratch players

# ---- media, made here with the ffmpeg CLI ----------------------------------
length=$((seconds + 8))
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }
tone="sine=frequency=440:sample_rate=48000:duration=$length"
movie() {  # NAME SIZE VIDEO-CODEC-OPTIONS...
  local name=$1 size=$2
  shift 2
  ff -f lavfi -i "testsrc2=size=$size:rate=30:duration=$length" -f lavfi -i "$tone" \
     "$@" -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$work/$name"
}
echo "making the media ($length s each)..." >&2
movie h264_1080p.mp4 1920x1080 -c:v libx264 -preset veryfast
movie h264_720p.mp4 1280x720 -c:v libx264 -preset veryfast
movie hevc_1080p.mp4 1920x1080 -c:v libx265 -preset ultrafast -tag:v hvc1 -x265-params log-level=error
movie vp9_720p.mp4 1280x720 -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -b:v 2M
ff -f lavfi -i "$tone" -ac 2 -c:a libmp3lame -b:a 192k "$work/sound.mp3"
files=(h264_1080p.mp4 h264_720p.mp4 hevc_1080p.mp4 vp9_720p.mp4 sound.mp3)

start_xvfb

# ---- the three players -------------------------------------------------------
# This player: a fresh settings folder holding a window record (windowed, 1440 x 810 at
# the top-left), started from an empty folder with the file on its command line.
run_tasvile() {  # FILE KIND
  local home
  home=$(tasvile_home)
  (cd "$home/run" && env -u XDG_CONFIG_HOME HOME="$home" python3 "$here/play_measure.py" "$seconds" "$2" \
     "$build/tasvile" "$1")
  rm -rf "$home"
}
run_mpv() {  # FILE KIND; with a window for sound too
  python3 "$here/play_measure.py" "$seconds" "$2" mpv --no-config --really-quiet --vo=gpu \
    --gpu-sw=yes --hwdec=no --ao=null --geometry=1440x810+0+0 --force-window=yes --no-osc "$1"
}
run_ffplay() {  # FILE KIND; no window for sound (it would draw the waveform)
  local window=(-x 1440 -y 810 -left 0 -top 0)
  [ "$2" = sound ] && window=(-nodisp)
  python3 "$here/play_measure.py" "$seconds" "$2" ffplay -hide_banner -loglevel error \
    -autoexit "${window[@]}" "$1"
}

players=(tasvile mpv ffplay)
results="$work/results"
: >"$results"
for round in 0 1 2; do
  for file in "${files[@]}"; do
    kind=video:720,405  # the middle of the windows
    [ "$file" = sound.mp3 ] && kind=sound
    for i in 0 1 2; do
      p=${players[$(((i + round) % 3))]}
      echo "round $((round + 1)): $p $file" >&2
      read -r cpu rss first hold50 hold99 < <("run_$p" "$work/$file" "$kind")
      echo "$file $p $cpu $rss $first $hold50 $hold99" >>"$results"
    done
  done
done

# ---- the table ---------------------------------------------------------------
python3 - "$results" "$seconds" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
seconds = sys.argv[2]
def med(file, player, column):
    return statistics.median(float(r[column]) for r in rows if r[0] == file and r[1] == player)
print(f"CPU s per {seconds} s played (user+system, all threads), peak RSS MB, first picture ms;")
print("median of 3 rounds, order turned each round; 1440x810 window on Xvfb, software GL")
print()
print("| file | tasvile CPU | mpv CPU | ffplay CPU | tasvile/mpv | tasvile/ffplay "
      "| RSS tasvile/mpv/ffplay | first picture tasvile/mpv/ffplay "
      "| frame hold p99 ms tasvile/mpv/ffplay |")
print("|---|---|---|---|---|---|---|---|---|")
for file in dict.fromkeys(r[0] for r in rows):
    c = {p: med(file, p, 2) for p in ("tasvile", "mpv", "ffplay")}
    m = {p: med(file, p, 3) / 1024 for p in ("tasvile", "mpv", "ffplay")}
    f = {p: med(file, p, 4) for p in ("tasvile", "mpv", "ffplay")}
    h = {p: med(file, p, 6) for p in ("tasvile", "mpv", "ffplay")}
    first = "-" if f["tasvile"] < 0 else "%.0f / %.0f / %.0f" % (f["tasvile"], f["mpv"], f["ffplay"])
    hold = "-" if h["tasvile"] < 0 else "%.1f / %.1f / %.1f" % (h["tasvile"], h["mpv"], h["ffplay"])
    ratio = lambda a, b: "%.2f" % (a / b) if b > 0 else "-"
    print(f"| {file} | {c['tasvile']:.1f} | {c['mpv']:.1f} | {c['ffplay']:.1f} "
          f"| {ratio(c['tasvile'], c['mpv'])} | {ratio(c['tasvile'], c['ffplay'])} "
          f"| {m['tasvile']:.0f} / {m['mpv']:.0f} / {m['ffplay']:.0f} | {first} | {hold} |")
print()
print("sound row: mpv with a window (--force-window=yes), ffplay without one (-nodisp)")
print("frame hold: how long each movie frame stayed on the screen (2 loop periods = 33.3 ms)")
PY
