# Where a start from the folders spends its time: this player started as bench_players.sh's
# start case starts it (no command line, one folder in its list), its file opens traced
# (strace, only the calls named below, so the run is barely slowed), and the first picture
# timed by start_measure.py. Prints, in ms from the process's start, the milestones the
# opens show: the libraries loaded, the interface sheet read, the window's GL driver, the
# fonts, the settings and folder list, the folder read, the chosen file's open, and the
# first picture on the screen. A step not seen (say, the fonts already ranked) is left out.
#
# Usage: bash bench/start_timeline.sh [build dir (a Release build)] [movie|picture] [runs, default 3]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
kind=${2:-movie}
runs=${3:-3}
[ -x "$build/tasvile" ] || { echo "no $build/tasvile: build it first" >&2; exit 1; }
source "$here/players.sh"
yardstick strace
start_scratch timeline
start_x

media="$work/media"
mkdir -p "$media"
if [ "$kind" = movie ]; then
  ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=20" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=20" -c:v libx264 -preset veryfast \
    -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$media/h264_1080p.mp4"
  shown=video:720,405
else
  slide_pictures "$media"
  shown=picture:1440,810
fi

for ((run = 1; run <= runs; run++)); do
  home=$(slideshow_home "$media" 200)
  { printf '%s\r\n' Video .avi .mp4 .ogv .wmv .divx '' '' '' '' Sound .wav .mp3 .wma
    for _ in $(seq 11); do printf '\r\n'; done; } >"$home/.config/Vardelium/Tasvile/zt_ext.txt"
  log="$work/trace-$run"
  first=$(cd "$home/run" && env -u XDG_CONFIG_HOME HOME="$home" python3 "$here/start_measure.py" "$shown" \
    strace -f --seccomp-bpf -ttt -e trace=execve,openat,getdents64 -o "$log" "$build/tasvile")
  # Ending strace lets the player go on: it is ended by its own id.
  pid=$(head -n 1 "$log" | cut -d' ' -f1)
  kill "$pid" 2>/dev/null || true
  sleep 0.5
  kill -9 "$pid" 2>/dev/null || true
  rm -rf "$home"
  python3 - "$log" "$first" "$media" "$run" <<'PY'
import re, sys
log, first, media, run = sys.argv[1], float(sys.argv[2]), sys.argv[3], sys.argv[4]
# (what the path holds, the milestone): the first open of each that succeeded.
marks = [("libavcodec.so", "FFmpeg's libraries open"), ("sys/zt/zt_opt.png", "the interface sheet read"),
         ("libGLX.so", "the window's GL begins"), ("/etc/fonts/fonts.conf", "fontconfig reads its setup"),
         ("swrast_dri.so", "the GL driver loaded"), (".ttf", "the first font opened"),
         ("zt_save.dat", "the settings read"), ("zt_folderlist.txt", "the folder list read")]
seen, rows, t0, main, last_lib = set(), [], None, None, 0.0
for line in open(log):
    m = re.match(r"(\d+) +(\d+\.\d+) (.*)", line)
    if not m:
        continue
    pid, t, call = int(m[1]), float(m[2]), m[3]
    if t0 is None:
        t0, main = t, pid
    ms = (t - t0) * 1000
    if "ENOENT" in call:
        continue
    if pid == main and re.search(r'"/(usr/)?lib/x86_64-linux-gnu/lib[^/"]*\.so', call) and not seen & {"sheet"}:
        last_lib = ms
    who = "" if pid == main else " (another thread)"
    for path, name in marks:
        if path in call and name not in seen:
            seen.add(name)
            rows.append((ms, name + who))
    if "zt_opt.png" in call:
        seen.add("sheet")
    if call.startswith("openat") and media in call and "O_DIRECTORY" in call and "folder" not in seen:
        seen.add("folder")
        rows.append((ms, "the folder read" + who))
    if call.startswith("openat") and media + "/" in call and "open" not in seen:
        seen.add("open")
        rows.append((ms, "the chosen file opened" + who))
rows.append((last_lib, "the libraries linked at the start loaded (the last one)"))
rows.append((first, "the first picture on the screen (start_measure.py, from the start of strace)"))
print(f"run {run}:")
for ms, name in sorted(rows):
    print(f"  {ms:7.0f} ms  {name}")
PY
done
