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
# lit (the sample movies fill the window; the panels stay hidden).
log="$work/seen.txt"
: > "$log"
end=$((SECONDS + 240))
while [ $SECONDS -lt $end ]; do
  name=$(basename "$(resume_path)")
  read -r top _ < <(lit "$win")
  shown=dark
  above "$top" 0.1 && shown=lit
  echo "$name|$shown" >> "$log"
  [ "$name|$shown" = "02 colour bars.ogv|lit" ] && break
  sleep 0.2
done
running "$player_pid" || { cat "$work/player.log" >&2; fail "the player ended"; }
echo "samples (name|shown):"
uniq -c "$log"
played=$(cut -d'|' -f1 "$log" | grep . | uniq | tr '\n' '|')
[[ $played == "01 test pattern.mp4|02 colour bars.ogv|" ]] || fail "played $played"
for movie in "01 test pattern.mp4" "02 colour bars.ogv"; do
  grep -qxF "$movie|lit" "$log" || fail "$movie was never seen"
done
echo "installed: ok (played $played each seen)"
