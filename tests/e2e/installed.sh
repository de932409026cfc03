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
# Each sample: the movie the state file names, and whether the window's top quarter is
# lit (the sample movies fill the window; the panels stay hidden). A screenshot counts for
# the movie named before and after it. The folder goes round, so a busy machine whose
# screenshots are slow gets another look at each movie on every pass.
log="$work/seen.txt"
: > "$log"
end=$((SECONDS + 300))
while [ $SECONDS -lt $end ]; do
  name=$(basename "$(resume_path)")
  read -r top _ < <(lit "$win")
  [ "$(basename "$(resume_path)")" = "$name" ] || continue
  shown=dark
  above "$top" 0.1 && shown=lit
  echo "$name|$shown" >> "$log"
  grep -qxF "01 test pattern.mp4|lit" "$log" && grep -qxF "02 colour bars.ogv|lit" "$log" && break
  running "$player_pid" || break
  nap 0.2
done
running "$player_pid" || { cat "$work/player.log" >&2; fail "the player ended"; }
echo "samples (name|shown):"
uniq -c "$log"
played=$(cut -d'|' -f1 "$log" | grep . | uniq | tr '\n' '|')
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
