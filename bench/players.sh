# What the scripts that run this player beside others share: a scratch folder, one
# X server (1920 x 1080, black root), the programs to compare with, and a fresh
# settings folder for this player. Source it with build set to the build dir.

# yardstick PROGRAM: installs a program to compare with, with apt-get when it is missing.
yardstick() {
  command -v "$1" >/dev/null && return 0
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$1" >&2  # the tables stay alone on stdout
}

# start_scratch NAME: work, a folder removed at the exit with the X server.
start_scratch() {
  work=$(mktemp -d "/tmp/tasvile-$1.XXXXXX")
  trap 'stop_scratch' EXIT
}
stop_scratch() {
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}

# start_x: the X server, its display in DISPLAY; no audio device.
start_x() {
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -br -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  export DISPLAY=":$(head -n 1 "$work/display")"
  export SDL_AUDIODRIVER=dummy
}

# tasvile_home: a fresh home whose settings hold a window record (windowed, 1440 x 810
# at the top-left), with a folder run/ to start from that holds the interface pictures
# and nothing else; prints its path.
tasvile_home() {
  local home="$work/home-$RANDOM$RANDOM"
  mkdir -p "$home/.config/Vardelium/Tasvile" "$home/run"
  python3 - "$home/.config/Vardelium/Tasvile/yx_save.dat" <<'PY'
import struct, sys
b = bytearray(1000)
struct.pack_into('<5i', b, 0, 0, 1440, 810, 0, 0)
open(sys.argv[1], 'wb').write(b)
PY
  ln -s "$build/sys" "$home/run/sys"
  echo "$home"
}

# slide_pictures DIR: eight 4000 x 3000 JPEGs as a camera saves them (3.6 MB each).
slide_pictures() {
  mkdir -p "$1"
  for i in $(seq 8); do
    ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi \
      -i "testsrc2=size=4000x3000,noise=alls=12:allf=t,hue=h=$((i * 45))" -frames:v 1 -q:v 3 \
      "$1/picture$i.jpg"
  done
}

# slideshow_home PICTURES IMAGE_TIME: tasvile_home with the pictures' folder in slot 0,
# random, IMAGE_TIME the stored picture time (200 is 3 s); prints its path.
slideshow_home() {
  local home
  home=$(tasvile_home)
  { printf '%s\r\n' "$1"; for _ in $(seq 24); do printf '\r\n'; done; } \
    >"$home/.config/Vardelium/Tasvile/zt_folderlist.txt"
  python3 - "$home/.config/Vardelium/Tasvile/zt_save.dat" "$1" "$2" <<'PY'
import struct, sys
b = bytearray(9104)
b[0:len(sys.argv[2].encode())] = sys.argv[2].encode()  # the settings go with the folder's path
for offset, value in [(6864, 2), (7636, 50), (7644, 100), (7652, int(sys.argv[3])), (7656, 55),
                      (7660, 255), (7664, 5), (7668, 2), (7672, 5), (7676, 1)]:
    struct.pack_into('<i', b, offset, value)
open(sys.argv[1], 'wb').write(b)
PY
  echo "$home"
}
