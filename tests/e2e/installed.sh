#!/usr/bin/env bash
# `cmake --install` to a temporary prefix puts the executable, the interface pictures, a
# desktop entry and its icons in their usual places; the installed executable, started
# from /, finds its pictures and plays the sample content in order.
source "$(dirname "$0")/lib.sh" "$1"
[ -f "$build/sys/zt/zt_opt.png" ] || { echo "installed: skipped, no interface sheet"; exit 77; }
start_x
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

for file in bin/tasvile share/tasvile/sys/zt/zt_opt.png share/tasvile/sys/zt/zt_grd1.png \
    share/tasvile/sys/zt/zt_grd2.png share/applications/tasvile.desktop; do
  [ -s "$prefix/$file" ] || fail "$file not installed"
done
[ -x "$prefix/bin/tasvile" ] || fail "the executable cannot be run"
for size in 48 128; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/tasvile.png"
  [ "$(identify -format '%m %wx%h' "$icon" 2>/dev/null)" = "PNG ${size}x${size}" ] || fail "no $size pixel icon"
done
entry="$prefix/share/applications/tasvile.desktop"
for line in "[Desktop Entry]" "Type=Application" "Exec=tasvile %f" "Icon=tasvile"; do
  grep -qxF "$line" "$entry" || fail "the desktop entry has no line $line"
done
if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$entry"; fi

# The sample movies, in order.
bash "$here/../../tools/make_sample.sh" "$work/sample" >/dev/null
mkdir -p "$settings"
write_folder_list "$work/sample/movies"
write_state 60 1

start_in / "$prefix/bin/tasvile"
win=$(wait_window)
# The movie the state file names, read often beside the screenshots: "time name" a line.
names="$work/names.txt"
: > "$names"
( while :; do
    at=$EPOCHREALTIME
    read_resume || true
    echo "$at ${resume##*/}"
    nap 0.1
  done ) >> "$names" 2>/dev/null &
reader=$!
pids+=("$reader")
# Each screenshot: whether the window's top quarter is lit (the sample movies fill the
# window; the panels stay hidden), counted for the movie named from the reading before it
# to its end. The folder goes round, so a busy machine whose screenshots are slow gets
# another look at each movie on every pass.
log="$work/seen.txt"
: > "$log"
# named_over FROM TO: the one name read from the last reading before FROM up to TO, else "".
named_over() {
  awk -v from="$1" -v to="$2" '$1 <= from { n = substr($0, index($0, " ") + 1); next }
    $1 <= to { m = substr($0, index($0, " ") + 1); if (m != n) n = "" }
    END { print n }' "$names"
}
# The movies seen lit so far, kept as they are logged.
declare -A seen_lit=()
end=$((SECONDS + 600))
while [ $SECONDS -lt $end ]; do
  from=$EPOCHREALTIME
  read -r top _ < <(lit "$win")
  name=$(named_over "$from" "$EPOCHREALTIME")
  if [ -n "$name" ]; then
    shown=dark
    above "$top" 0.1 && shown=lit
    echo "$name|$shown" >> "$log"
    [ "$shown" = lit ] && seen_lit[$name]=1
  fi
  [ -n "${seen_lit["01 test pattern.mp4"]:-}" ] && [ -n "${seen_lit["02 colour bars.ogv"]:-}" ] && break
  running "$player_pid" || break
done
kill "$reader" 2>/dev/null || true
wait "$reader" 2>/dev/null || true
running "$player_pid" || { cat "$work/player.log" >&2; fail "the player ended"; }
echo "samples (name|shown):"
uniq -c "$log"
played=$(cut -d' ' -f2- "$names" | grep . | uniq | tr '\n' '|')
# In order from the first: each movie is followed by the next, the last by the first.
python3 - "$played" "$(cd "$work/sample/movies" && ls | tr '\n' '|')" <<'PY' || fail "played $played"
import sys
played = [p for p in sys.argv[1].split('|') if p]
folder = [f for f in sys.argv[2].split('|') if f]
ok = played[:1] == folder[:1] and all(folder.index(b) == (folder.index(a) + 1) % len(folder)
                                      for a, b in zip(played, played[1:]))
sys.exit(0 if ok else 1)
PY
for movie in "01 test pattern.mp4" "02 colour bars.ogv"; do
  grep -qxF "$movie|lit" "$log" || fail "$movie was never seen"
done
echo "installed: ok (played $played each seen)"
