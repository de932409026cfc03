#!/usr/bin/env bash
# A newcomer's wait: clones the repository fresh, runs `bash tools/play.sh` under Xvfb with
# an empty home, and times the configure, the build, the sample content and the first
# picture (the first screenshot of the window with lit pixels). Packages are assumed
# installed (tools/deps.sh has nothing to do). Prints the load average before and after.
# Usage: bash bench/fresh_clone_play.sh [repository, default this one] [branch]
set -euo pipefail
repo=$(cd "${1:-$(dirname "$0")/..}" && pwd)
branch=${2:-$(git -C "$repo" rev-parse --abbrev-ref HEAD)}
work=$(mktemp -d /tmp/tasvile-fresh.XXXXXX)
cleanup() {
  [ -n "${play_pid:-}" ] && kill -- -"$play_pid" 2>/dev/null || true
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
git clone -q --branch "$branch" "$repo" "$work/clone"
Xvfb -displayfd 3 -screen 0 1600x900x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n 1 "$work/display")" HOME="$work/home" SDL_AUDIODRIVER=dummy
unset XDG_CONFIG_HOME
mkdir -p "$HOME"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
start=$(date +%s%N)
stamp() { echo "$(( ($(date +%s%N) - start) / 1000000 ))"; }
# Each line of play.sh's output with the milliseconds since the start.
set -m
( cd "$work/clone" && bash tools/play.sh 2>&1 | while IFS= read -r line; do echo "$(stamp) $line"; done ) \
  >"$work/play.log" &
play_pid=$!
set +m
first=""
for _ in $(seq 6000); do
  id=$(xdotool search --classname '^Tasvile$' 2>/dev/null | head -n 1 || true)
  if [ -n "$id" ] && import -window "$id" "$work/shot.png" 2>/dev/null; then
    lit=$(convert "$work/shot.png" -colorspace gray -threshold 8% -format '%[fx:mean]' info:)
    if python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > 0.01 else 1)" "$lit"; then
      first=$(stamp)
      break
    fi
  fi
  kill -0 "$play_pid" 2>/dev/null || break
  sleep 0.2
done
configured=$(grep -m1 -- '-- Build files have been written' "$work/play.log" | cut -d' ' -f1 || true)
built=$(grep -m1 'Linking CXX executable tasvile' "$work/play.log" | cut -d' ' -f1 || true)
steps=$(grep -c '^[0-9]* \[[0-9]*/' "$work/play.log" || true)
echo "configured at ${configured:-?} ms, player linked at ${built:-?} ms ($steps build steps)"
echo "first picture at ${first:-never} ms"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
[ -n "$first" ] || { tail -20 "$work/play.log"; exit 1; }
