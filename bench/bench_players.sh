#!/usr/bin/env bash
# This player beside mpv and ffplay on the same generated files, one at a time on one
# Xvfb (software GL), each in a 1440 x 810 window, the order turned round over three
# rounds. Prints, per file, the median over the rounds of: CPU seconds (user + system,
# all threads) per SECONDS of play, peak resident memory, the time from the start to
# the first picture on the screen, and the ratios to mpv and ffplay.
#
# Then, against mpv alone: how long each frame of 24, 30 and 60 fps movies stays on the
# screen, and the CPU of the 1080p movie with the pointer moving over the window, which
# keeps this player's menu and mpv's on-screen controller shown (see pacing_and_menu).
# Then the pictures: the slideshow beside feh (see slideshow_case), and one picture left
# up beside feh and mpv (see one_picture_case); then a sound under a still picture beside
# mpv --no-video (see still_sound_case); last, the first picture of a start from the
# folders beside the peers given the file (see start_case).
#
# Usage: bash bench/bench_players.sh [build dir (a Release build)] [seconds, default 30] [pictures|movies|quality|still|start]
# With "pictures" (or "slideshow") only the two picture cases run, with "movies" only the
# movie table and the scaled quality beside it, with "quality" only that (see
# quality_case), with "still" one picture left up and a sound under a still picture, with
# "start" only the first picture from a folder start (see start_case).
# The movie table has the decode floor beside the players (see run_floor).
# With BEFORE set to another build dir (say main's), the movie table, the picture cases,
# the still cases and the start run that build too, as "before". mpv, feh and xdotool are installed with apt-get when
# missing; mpv and feh only serve as yardsticks.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-build}" && pwd)
seconds=${2:-30}
[ -x "$build/tasvile" ] || { echo "no $build/tasvile: build it first" >&2; exit 1; }
before=""
if [ -n "${BEFORE:-}" ]; then
  before=$(cd "$BEFORE" && pwd)
  [ -x "$before/tasvile" ] || { echo "no $before/tasvile" >&2; exit 1; }
fi
source "$here/players.sh"
yardstick mpv
yardstick feh
yardstick xdotool
start_scratch players

# ---- the pictures ----------------------------------------------------------------
# Eight 4000 x 3000 JPEGs as a camera saves them (3.6 MB each), in a 1440 x 810 window,
# measured from the first picture on (slide_measure.py: CPU seconds, peak memory, and
# how long the window went black at each change), three rounds with the order turned.
picture_players=(tasvile feh)
[ -n "$before" ] && picture_players=(tasvile before feh)
pictures="$work/pictures"
pictures_made() {
  [ -d "$pictures" ] && return 0
  echo "making the pictures..." >&2
  slide_pictures "$pictures"
}

# tasvile_pictures BUILD FOLDER SECONDS: the line slide_measure.py prints for this
# player showing the folder's pictures, 3 s each.
tasvile_pictures() {
  local home line
  home=$(slideshow_home "$2" 200)  # 3 s a picture
  read -r line < <(cd "$home/run" && env -u XDG_CONFIG_HOME HOME="$home" \
    python3 "$here/slide_measure.py" "$3" 1440,810 "$1/tasvile")
  rm -rf "$home"
  echo "$line"
}

# picture_table RESULTS SECONDS TITLE PLAYER...: the medians by player, with the
# ratios to feh and, when it ran, to the earlier build.
picture_table() {
  python3 - "$@" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import statistics, sys
results, seconds, title, players, load = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:-1], sys.argv[-1]
rows = [line.split() for line in open(results)]
def med(player, column):
    return statistics.median(float(r[column]) for r in rows if r[0] == player)
def ratio(a, b):
    return "%.2f" % (a / b) if b > 0 else "-"
print()
print(f"{title}; CPU s per {seconds} s after the first picture (user+system, all threads); "
      f"median of 3 rounds; load average after the runs {load}")
print()
print("| player | CPU | CPU / feh | CPU / before | peak RSS MB | black times | black median ms | black longest ms |")
print("|---|---|---|---|---|---|---|---|")
for p in players:
    c = med(p, 1)
    to_before = ratio(c, med("before", 1)) if "before" in players else "-"
    print(f"| {p} | {c:.2f} | {ratio(c, med('feh', 1))} | {to_before} | {med(p, 2) / 1024:.0f} "
          f"| {med(p, 3):.0f} | {med(p, 4):.0f} | {med(p, 5):.0f} |")
PY
}

# ---- the slideshow beside feh -------------------------------------------------
# 3 s a picture in random order for 60 s.
slideshow_case() {
  local slide_seconds=60 results="$work/slideshow" round i p line n=${#picture_players[@]}
  pictures_made
  : >"$results"
  for round in 0 1 2; do
    for ((i = 0; i < n; i++)); do
      p=${picture_players[$(((i + round) % n))]}
      echo "slideshow round $((round + 1)): $p" >&2
      case $p in
        tasvile) line=$(tasvile_pictures "$build" "$pictures" "$slide_seconds") ;;
        before) line=$(tasvile_pictures "$before" "$pictures" "$slide_seconds") ;;
        feh) read -r line < <(python3 "$here/slide_measure.py" "$slide_seconds" 1440,810 feh \
          --geometry 1440x810+0+0 --slideshow-delay 3 --auto-zoom --randomize "$pictures") ;;
      esac
      echo "$p $line" >>"$results"
    done
  done
  picture_table "$results" "$slide_seconds" "Slideshow: 4000 x 3000 JPEGs, 3 s a picture, 1440x810 window" \
    "${picture_players[@]}"
  echo
  echo "black: no pixel of three rows across the window above 16. About 90 ms of black at each"
  echo "change is this player's own fade: the cover closes, two frames pass before the pick"
  echo "and one before the next picture shows under the opening cover. feh changes at once."
}

# ---- one picture left up beside feh and mpv ---------------------------------------
# A folder holding one of the pictures, 3 s a picture, for 40 s: this player changes the
# picture for itself at each picture time (the same one again, its pixels kept while the
# file is unchanged), its fade's cover closing and opening over it, while feh and mpv
# show the picture and leave it be.
one_picture_case() {
  local one_seconds=40 results="$work/one" one="$work/one-picture" round i p line
  local players=("${picture_players[@]}" mpv)
  local n=${#players[@]}
  pictures_made
  mkdir -p "$one"
  cp "$pictures/picture1.jpg" "$one/"
  : >"$results"
  for round in 0 1 2; do
    for ((i = 0; i < n; i++)); do
      p=${players[$(((i + round) % n))]}
      echo "one picture round $((round + 1)): $p" >&2
      case $p in
        tasvile) line=$(tasvile_pictures "$build" "$one" "$one_seconds") ;;
        before) line=$(tasvile_pictures "$before" "$one" "$one_seconds") ;;
        feh) read -r line < <(python3 "$here/slide_measure.py" "$one_seconds" 1440,810 feh \
          --geometry 1440x810+0+0 --auto-zoom "$one/picture1.jpg") ;;
        mpv) read -r line < <(python3 "$here/slide_measure.py" "$one_seconds" 1440,810 mpv --no-config \
          --really-quiet --vo=gpu --gpu-sw=yes --geometry=1440x810+0+0 --image-display-duration=inf \
          "$one/picture1.jpg") ;;
      esac
      echo "$p $line" >>"$results"
    done
  done
  picture_table "$results" "$one_seconds" \
    "One picture left up: one 4000 x 3000 JPEG, 3 s a picture, 1440x810 window" "${players[@]}"
}

# ---- a sound under a still picture beside mpv --no-video ---------------------------
# A 1920 x 1080 picture alone in its folder, 15.9 s a showing, with a sound given on the
# command line: this player shows the picture and plays the sound, mpv only plays the
# sound (no window). CPU seconds over 30 s of play from 5 s after the start.
still_sound_case() {
  local sound_seconds=30 results="$work/still-sound" still="$work/still" round i p line
  local players=(tasvile mpv)
  [ -n "$before" ] && players=(tasvile before mpv)
  local n=${#players[@]}
  mkdir -p "$still"
  ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080" -frames:v 1 -q:v 3 \
    "$still/still.jpg"
  ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi \
    -i "sine=frequency=440:sample_rate=48000:duration=$((sound_seconds + 20))" -ac 2 -c:a libmp3lame -b:a 192k \
    "$work/still-sound.mp3"
  : >"$results"
  for round in 0 1 2; do
    for ((i = 0; i < n; i++)); do
      p=${players[$(((i + round) % n))]}
      echo "sound under a still picture round $((round + 1)): $p" >&2
      case $p in
        tasvile | before)
          local b=$build home
          [ "$p" = before ] && b=$before
          home=$(slideshow_home "$still" 1060)
          read -r line < <(cd "$home/run" && env -u XDG_CONFIG_HOME HOME="$home" \
            python3 "$here/play_measure.py" "$sound_seconds" sound "$b/tasvile" "$work/still-sound.mp3")
          rm -rf "$home" ;;
        mpv) read -r line < <(python3 "$here/play_measure.py" "$sound_seconds" sound mpv --no-config \
          --really-quiet --no-video --ao=null "$work/still-sound.mp3") ;;
      esac
      echo "$p $line" >>"$results"
    done
  done
  python3 - "$results" "$sound_seconds" "$(cut -d' ' -f1-3 /proc/loadavg)" "${players[@]}" <<'PY'
import statistics, sys
results, seconds, load, players = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
rows = [line.split() for line in open(results)]
cpu = {p: [float(r[1]) for r in rows if r[0] == p] for p in players}
def med(p):
    return statistics.median(cpu[p])
print()
print(f"A sound under a still picture (1920 x 1080, 15.9 s a showing, 1440x810 window) beside "
      f"mpv --no-video; CPU s per {seconds} s (user+system, all threads); median of 3 rounds; "
      f"load average after the runs {load}")
print()
print("| player | CPU per round | median | median / mpv |")
print("|---|---|---|---|")
for p in players:
    print(f"| {p} | {' '.join('%.2f' % v for v in cpu[p])} | {med(p):.2f} | {med(p) / med('mpv'):.2f} |")
PY
}

if [ "${3:-}" = still ]; then
  pictures_made
  start_x
  one_picture_case
  still_sound_case
  exit 0
fi

# ---- the first picture from a folder start --------------------------------------
# This player started as a user starts it, with no command line: its folder list holds
# one folder (slot 0, random) with the file or the pictures, and it picks from there.
# The peers are given the file. Each start is timed by start_measure.py to the first
# picture that is not black (a movie's first colours, a fade-in still under way counts);
# START_ROUNDS rounds (default 5) with the order turned, as the machine is noisy. Beside
# them this player given the file, the start the folder start is measured against.
start_rounds=${START_ROUNDS:-5}
start_movie="$work/start-movie"
start_pictures="$work/start-pictures"

start_media_made() {
  pictures_made
  [ -d "$start_movie" ] && return 0
  mkdir -p "$start_movie" "$start_pictures"
  echo "making the start-up movie..." >&2
  ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "testsrc2=size=1920x1080:rate=30:duration=20" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=20" -c:v libx264 -preset veryfast \
    -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$start_movie/h264_1080p.mp4"
  cp "$pictures"/*.jpg "$start_pictures/"
}

# tasvile_start BUILD FOLDER KIND: first picture ms of this player started from FOLDER,
# as on any day after the first: the extension list is there too.
tasvile_start() {
  local home line
  home=$(slideshow_home "$2" 200)
  { printf '%s\r\n' Video .avi .mp4 .ogv .wmv .divx '' '' '' '' Sound .wav .mp3 .wma
    for _ in $(seq 11); do printf '\r\n'; done; } >"$home/.config/Vardelium/Tasvile/zt_ext.txt"
  read -r line < <(cd "$home/run" && env -u XDG_CONFIG_HOME HOME="$home" \
    python3 "$here/start_measure.py" "$3" "$1/tasvile")
  rm -rf "$home"
  echo "$line"
}

# tasvile_start_file BUILD FILE KIND: the same player given the file.
tasvile_start_file() {
  local home line
  home=$(tasvile_home)
  read -r line < <(cd "$home/run" && env -u XDG_CONFIG_HOME HOME="$home" \
    python3 "$here/start_measure.py" "$3" "$1/tasvile" "$2")
  rm -rf "$home"
  echo "$line"
}

# peer_start PLAYER FILE KIND: first picture ms of a peer given the file.
peer_start() {
  local kind=$3
  case $1 in
    mpv) python3 "$here/start_measure.py" "$kind" mpv --no-config --really-quiet --vo=gpu --gpu-sw=yes \
           --hwdec=no --ao=null --geometry=1440x810+0+0 --force-window=yes --osc=no \
           --image-display-duration=inf "$2" ;;
    ffplay) python3 "$here/start_measure.py" "$kind" ffplay -hide_banner -loglevel error -x 1440 -y 810 \
              -left 0 -top 0 "$2" ;;
    feh) python3 "$here/start_measure.py" "$kind" feh --geometry 1440x810+0+0 --auto-zoom "$2" ;;
  esac
}

start_case() {
  local results="$work/start" round i p line
  local movie_players=(tasvile tasvile-file mpv ffplay) picture_peers=(tasvile feh mpv ffplay)
  [ -n "$before" ] && movie_players=(tasvile before tasvile-file mpv ffplay)
  [ -n "$before" ] && picture_peers=(tasvile before feh mpv ffplay)
  local movie="$start_movie/h264_1080p.mp4" picture="$start_pictures/picture1.jpg"
  local video=video:720,405 still=picture:1440,810
  start_media_made
  : >"$results"
  for ((round = 0; round < start_rounds; round++)); do
    for ((i = 0; i < ${#movie_players[@]}; i++)); do
      p=${movie_players[$(((i + round) % ${#movie_players[@]}))]}
      echo "start round $((round + 1)): $p movie" >&2
      case $p in
        tasvile) line=$(tasvile_start "$build" "$start_movie" $video) ;;
        before) line=$(tasvile_start "$before" "$start_movie" $video) ;;
        tasvile-file) line=$(tasvile_start_file "$build" "$movie" $video) ;;
        *) line=$(peer_start "$p" "$movie" $video) ;;
      esac
      echo "movie $p $line" >>"$results"
    done
    for ((i = 0; i < ${#picture_peers[@]}; i++)); do
      p=${picture_peers[$(((i + round) % ${#picture_peers[@]}))]}
      echo "start round $((round + 1)): $p picture" >&2
      case $p in
        tasvile) line=$(tasvile_start "$build" "$start_pictures" $still) ;;
        before) line=$(tasvile_start "$before" "$start_pictures" $still) ;;
        *) line=$(peer_start "$p" "$picture" $still) ;;
      esac
      echo "picture $p $line" >>"$results"
    done
  done
  python3 - "$results" "$start_rounds" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
def times(case, player):
    return [float(r[2]) for r in rows if r[0] == case and r[1] == player]
def med(case, player):
    return statistics.median(times(case, player))
print()
print(f"First picture from the start, ms: this player from its folders, the peers given the file; "
      f"median of {sys.argv[2]} rounds (every round in brackets); load average after the runs {sys.argv[3]}")
print()
print("| case | player | first picture ms | rounds | / mpv | / feh | / this player given the file |")
print("|---|---|---|---|---|---|---|")
for case in ("movie", "picture"):
    players = list(dict.fromkeys(r[1] for r in rows if r[0] == case))
    for p in players:
        m = med(case, p)
        to = {q: "%.2f" % (m / med(case, q)) if q in players else "-" for q in ("mpv", "feh", "tasvile-file")}
        print(f"| {case} | {p} | {m:.0f} | {' '.join('%.0f' % t for t in times(case, p))} "
              f"| {to['mpv']} | {to['feh']} | {to['tasvile-file']} |")
print()
print("movie: h264_1080p.mp4 (1920x1080 H.264, 20 s), its first colours at the window's middle;")
print("picture: 4000 x 3000 JPEGs (this player picks one of eight), the first that is not black;")
print("tasvile-file: this player given the movie on its command line")
PY
}

if [ "${3:-}" = start ]; then
  start_x
  start_case
  exit 0
fi

# ---- a scaled movie beside mpv and ffplay: how close to a lanczos scaling ----------
# Fine diagonal lines and small text, the same in every frame (lossless H.264), from a
# 1080p source (shown smaller) and a 480p one (shown larger) in the 1440 x 810 window:
# a screenshot of each player's window (x11grab) against the frame scaled to 1440 x 810
# by ffmpeg's lanczos filter, by ffmpeg's ssim and psnr filters (all three channels).
quality_media() {  # SIZE FONT-SIZE MATRIX NAME
  local font lines
  font=$(fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null || echo /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
  lines="if(lt(mod(X+Y\,17)\,1)\,30\,if(lt(mod(X-2*Y+100000\,29)\,1)\,60\,p(X\,Y)))"
  [ -f "$work/fine.txt" ] || for i in $(seq 80); do
    echo "$i: the quick brown fox jumps over the lazy dog, 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ"
  done >"$work/fine.txt"
  ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i "color=c=0xE8E0D0:size=$1:rate=30:duration=20,
format=yuv420p,geq=lum='$lines':cb='p(X,Y)':cr='p(X,Y)',
drawtext=fontfile=$font:fontsize=$2:fontcolor=0x101010:x=4:y=4:textfile=$work/fine.txt,
drawtext=fontfile=$font:fontsize=$2:fontcolor=0xC02020:box=1:boxcolor=0x20A040:x=w/3:y=h/2:text='red on green'" \
    -c:v libx264 -qp 0 -pix_fmt yuv420p -colorspace "$3" "$work/$4.mp4"
  local matrix=$3
  [ "$matrix" = bt470bg ] && matrix=bt601
  ffmpeg -nostdin -hide_banner -loglevel error -y -i "$work/$4.mp4" -frames:v 1 \
    -vf "scale=1440:810:flags=lanczos+accurate_rnd+full_chroma_int:in_color_matrix=$matrix:in_range=tv,format=rgb24" \
    "$work/$4_lanczos.png"
}

# quality_shot PLAYER FILE PNG: the player's window 10 s after its start (on a busy
# machine a player may take 6 s to its first picture), the pointer out of the way.
quality_shot() {
  local pid home=""
  xdotool mousemove 1910 1070
  case $1 in
    tasvile|before)
      home=$(tasvile_home)
      local program="$build/tasvile"
      [ "$1" = before ] && program="$before/tasvile"
      (cd "$home/run" && exec env -u XDG_CONFIG_HOME HOME="$home" "$program" "$2" >/dev/null 2>&1) &
      pid=$! ;;
    mpv) mpv --no-config --really-quiet --vo=gpu --gpu-sw=yes --hwdec=no --ao=null --geometry=1440x810+0+0 \
           --osc=no "$2" >/dev/null 2>&1 &
      pid=$! ;;
    ffplay) ffplay -hide_banner -loglevel error -an -x 1440 -y 810 -left 0 -top 0 "$2" >/dev/null 2>&1 &
      pid=$! ;;
  esac
  sleep 10
  ffmpeg -nostdin -hide_banner -loglevel error -y -f x11grab -video_size 1440x810 -i "$DISPLAY+0,0" \
    -frames:v 1 "$3"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ -n "$home" ] && rm -rf "$home"
  return 0
}

quality_case() {
  local results="$work/quality" source p shot line
  local players=(tasvile mpv ffplay)
  [ -n "$before" ] && players=(tasvile before mpv ffplay)
  quality_media 1920x1080 16 bt709 fine_1080p
  quality_media 854x480 11 bt470bg fine_480p
  : >"$results"
  for source in fine_1080p fine_480p; do
    for p in "${players[@]}"; do
      echo "scaled quality: $p $source" >&2
      shot="$work/shot-$p-$source.png"
      quality_shot "$p" "$work/$source.mp4" "$shot"
      line=$(ffmpeg -nostdin -hide_banner -i "$shot" -i "$work/${source}_lanczos.png" -lavfi \
        "[0:v]split[a][b];[1:v]split[c][d];[a][c]ssim;[b][d]psnr" -f null - 2>&1 |
        sed -n -e 's/.*SSIM .*All:\([0-9.]*\).*/ssim \1/p' -e 's/.*PSNR .*average:\([0-9.inf]*\).*/psnr \1/p' | tr '\n' ' ')
      echo "$source $p $line" >>"$results"
    done
  done
  python3 - "$results" <<'PY'
import sys
rows = [line.split() for line in open(sys.argv[1])]
print()
print("A scaled movie against the same frame scaled by lanczos (fine lines and small text, 1440x810 window):")
print("SSIM / PSNR dB of a screenshot of each player's window")
print()
players = list(dict.fromkeys(r[1] for r in rows))
print("| source | " + " | ".join(players) + " |")
print("|---" * (len(players) + 1) + "|")
for source, label in (("fine_1080p", "1920x1080 shown smaller"), ("fine_480p", "854x480 shown larger")):
    cells = []
    for p in players:
        r = next((r for r in rows if r[0] == source and r[1] == p), None)
        v = dict(zip(r[2::2], r[3::2])) if r else {}
        cells.append(f"{float(v['ssim']):.3f} / {float(v['psnr']):.1f}" if "ssim" in v and "psnr" in v else "-")
    print(f"| {label} | " + " | ".join(cells) + " |")
PY
}

if [ "${3:-}" = quality ]; then
  start_x
  quality_case
  exit 0
fi

if [ "${3:-}" = pictures ] || [ "${3:-}" = slideshow ]; then
  start_x
  slideshow_case
  one_picture_case
  exit 0
fi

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
movie h264_480p.mp4 854x480 -c:v libx264 -preset veryfast
movie hevc_1080p.mp4 1920x1080 -c:v libx265 -preset ultrafast -tag:v hvc1 -x265-params log-level=error
movie vp9_720p.mp4 1280x720 -c:v libvpx-vp9 -deadline realtime -cpu-used 8 -b:v 2M
SVT_LOG=1 movie av1_720p.mp4 1280x720 -c:v libsvtav1 -preset 10  # SVT_LOG=1: the encoder's errors only
for fps in 24 60; do
  ff -f lavfi -i "testsrc2=size=1280x720:rate=$fps:duration=$length" -f lavfi -i "$tone" \
     -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 -shortest "$work/h264_720p_${fps}fps.mp4"
done
ff -f lavfi -i "$tone" -ac 2 -c:a libmp3lame -b:a 192k "$work/sound.mp3"
files=(h264_1080p.mp4 h264_720p.mp4 h264_480p.mp4 hevc_1080p.mp4 vp9_720p.mp4 av1_720p.mp4 sound.mp3)
# MOVIE_FILES (names from the list above) runs only those rows.
[ -n "${MOVIE_FILES:-}" ] && read -r -a files <<<"$MOVIE_FILES"

start_x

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
run_mpv() {  # FILE KIND [OSC]; with a window for sound too, the controller off unless asked
  python3 "$here/play_measure.py" "$seconds" "$2" mpv --no-config --really-quiet --vo=gpu \
    --gpu-sw=yes --hwdec=no --ao=null --geometry=1440x810+0+0 --force-window=yes "--osc=${3:-no}" "$1"
}
run_ffplay() {  # FILE KIND; no window for sound (it would draw the waveform)
  local window=(-x 1440 -y 810 -left 0 -top 0)
  [ "$2" = sound ] && window=(-nodisp)
  python3 "$here/play_measure.py" "$seconds" "$2" ffplay -hide_banner -loglevel error \
    -autoexit "${window[@]}" "$1"
}

# The decode floor, which every player pays: the ffmpeg CLI decoding the same SECONDS of
# the file (sound and pictures) as fast as it can, with nothing shown or heard. Its CPU
# seconds in the line play_measure.py prints (nothing else applies).
run_floor() {  # FILE KIND
  python3 -c 'import resource, subprocess, sys
subprocess.run(sys.argv[1:], check=True)
r = resource.getrusage(resource.RUSAGE_CHILDREN)
print("%.2f -1 -1 -1 -1" % (r.ru_utime + r.ru_stime))' \
    ffmpeg -nostdin -hide_banner -loglevel error -t "$seconds" -i "$1" -f null -
}
# With BEFORE set to another build dir (say main's), that build plays too, as "before".
run_before() {  # FILE KIND
  local build
  build=$(cd "$BEFORE" && pwd)
  run_tasvile "$@"
}

players=(tasvile mpv ffplay floor)
[ -n "${BEFORE:-}" ] && players=(tasvile before mpv ffplay floor)
n=${#players[@]}
results="$work/results"
: >"$results"
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
for round in 0 1 2; do
  for file in "${files[@]}"; do
    kind=video:720,405  # the middle of the windows
    [ "$file" = sound.mp3 ] && kind=sound
    for ((i = 0; i < n; i++)); do
      p=${players[$(((i + round) % n))]}
      echo "round $((round + 1)): $p $file" >&2
      read -r cpu rss first hold50 hold99 < <("run_$p" "$work/$file" "$kind")
      echo "$file $p $cpu $rss $first $hold50 $hold99" >>"$results"
    done
  done
done

# ---- the table ---------------------------------------------------------------
python3 - "$results" "$seconds" "$load_before" "$(cut -d' ' -f1-3 /proc/loadavg)" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
seconds = sys.argv[2]
players = [p for p in ("tasvile", "before", "mpv", "ffplay") if any(r[1] == p for r in rows)]
def med(file, player, column):
    return statistics.median(float(r[column]) for r in rows if r[0] == file and r[1] == player)
def ratio(a, b):
    return "%.2f" % (a / b) if b > 0 else "-"
def each(values, form):
    return " / ".join(form % v for v in values)
print(f"CPU s per {seconds} s played (user+system, all threads), peak RSS MB, first picture ms;")
print("median of 3 rounds, order turned each round; 1440x810 window on Xvfb, software GL;")
print(f"load average before {sys.argv[3]}, after {sys.argv[4]}")
print()
names = "/".join(players)
print("| file | " + " | ".join(f"{p} CPU" for p in players) + " | decode floor CPU "
      "| tasvile/floor | tasvile/mpv | tasvile/ffplay" + (" | tasvile/before" if "before" in players else "")
      + f" | RSS {names} | RSS tasvile/mpv | first picture {names} | frame hold p99 ms {names} |")
print("|---" * (len(players) + 9 + ("before" in players)) + "|")
for file in dict.fromkeys(r[0] for r in rows):
    c = {p: med(file, p, 2) for p in players + ["floor"]}
    m = [med(file, p, 3) / 1024 for p in players]
    f = [med(file, p, 4) for p in players]
    h = [med(file, p, 6) for p in players]
    first = "-" if f[0] < 0 else each(f, "%.0f")
    hold = "-" if h[0] < 0 else each(h, "%.1f")
    to_before = f" | {ratio(c['tasvile'], c['before'])}" if "before" in players else ""
    print(f"| {file} | " + " | ".join(f"{c[p]:.1f}" for p in players) + f" | {c['floor']:.1f} "
          f"| {ratio(c['tasvile'], c['floor'])} | {ratio(c['tasvile'], c['mpv'])} "
          f"| {ratio(c['tasvile'], c['ffplay'])}{to_before} | {each(m, '%.0f')} | {ratio(m[0], m[players.index('mpv')])} "
          f"| {first} | {hold} |")
print()
print(f"decode floor: ffmpeg -t {seconds} -i FILE -f null - (sound and pictures decoded, nothing shown)")
print("sound row: mpv with a window (--force-window=yes), ffplay without one (-nodisp)")
print("frame hold: how long each movie frame stayed on the screen (2 loop periods = 33.3 ms)")
PY
quality_case
[ "${3:-}" = movies ] && exit 0

# ---- frame pacing and the menu shown: this player and mpv -------------------------
# How long each frame of 24, 30 and 60 fps movies stays on the screen, and the share of
# frames held within 4 ms of the movie's frame period; then the 1080p movie with the
# pointer moving to and fro over the middle of the window the whole time, which keeps
# this player's menu shown and mpv's controller (its OSC) up.
pointer_moving() {  # until killed, or the X server is gone
  while xdotool mousemove 700 400 && sleep 0.05 && xdotool mousemove 740 430; do
    sleep 0.05
  done
}
pacing_and_menu() {
  local more="$work/more" round file i p mover
  : >"$more"
  for round in 0 1 2; do
    for file in h264_720p_24fps.mp4 h264_720p.mp4 h264_720p_60fps.mp4 menu; do
      for i in 0 1; do
        p=$([ $(((i + round) % 2)) -eq 0 ] && echo tasvile || echo mpv)
        echo "round $((round + 1)): $p $file" >&2
        if [ "$file" = menu ]; then
          pointer_moving >/dev/null 2>&1 &
          mover=$!
          if [ "$p" = mpv ]; then
            read -r cpu rss first hold50 hold99 < <(run_mpv "$work/h264_1080p.mp4" video:720,405 yes)
          else
            read -r cpu rss first hold50 hold99 < <(run_tasvile "$work/h264_1080p.mp4" video:720,405)
          fi
          kill "$mover"
          wait "$mover" 2>/dev/null || true
        else
          export HOLDS_FILE="$work/holds-$file-$p-$round"
          read -r cpu rss first hold50 hold99 < <("run_$p" "$work/$file" video:720,405)
          unset HOLDS_FILE
        fi
        echo "$file $p $cpu $hold50 $hold99" >>"$more"
      done
    done
  done
  python3 - "$more" "$seconds" "$work" <<'PY'
import glob, statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
def med(file, player, column):
    return statistics.median(float(r[column]) for r in rows if r[0] == file and r[1] == player)
def on_time(file, player, period):
    holds = [float(h) for name in glob.glob(f"{sys.argv[3]}/holds-{file}-{player}-*") for h in open(name)]
    return 100.0 * sum(abs(h - period) <= 4 for h in holds) / max(len(holds), 1)
print()
print("| movie | frame hold p50 ms tasvile / mpv | p99 ms tasvile / mpv | p99 tasvile/mpv "
      "| held within 4 ms of the period, tasvile / mpv |")
print("|---|---|---|---|---|")
for file, fps in (("h264_720p_24fps.mp4", 24), ("h264_720p.mp4", 30), ("h264_720p_60fps.mp4", 60)):
    h50 = [med(file, p, 3) for p in ("tasvile", "mpv")]
    h99 = [med(file, p, 4) for p in ("tasvile", "mpv")]
    t = [on_time(file, p, 1000.0 / fps) for p in ("tasvile", "mpv")]
    print(f"| {file} ({fps} fps) | {h50[0]:.1f} / {h50[1]:.1f} | {h99[0]:.1f} / {h99[1]:.1f} "
          f"| {h99[0] / h99[1]:.2f} | {t[0]:.0f} % / {t[1]:.0f} % |")
c = [med("menu", p, 2) for p in ("tasvile", "mpv")]
print()
print(f"menu shown (pointer moving, h264_1080p.mp4): CPU s per {sys.argv[2]} s tasvile {c[0]:.1f}, "
      f"mpv with its controller {c[1]:.1f}: {c[0] / c[1]:.2f}")
PY
}
pacing_and_menu
slideshow_case
one_picture_case
still_sound_case
start_case
