#!/usr/bin/env bash
# Started from / and from the home folder, the player finds its interface pictures beside
# itself and shows its menu. A copy of it with no sys/zt/ anywhere ends at once with a
# non-zero status and one line naming the missing sheet and where it looked, opens no
# window and writes nothing.
source "$(dirname "$0")/lib.sh" "$1"
[ -f "$build/sys/zt/zt_opt.png" ] || { echo "start_anywhere: skipped, no interface sheet"; exit 77; }
start_x

for dir in / "$HOME"; do
  start_in "$dir" "$build/tasvile"
  win=$(wait_window)
  shown=$(wake_menu "$win" "when started from $dir")
  running "$player_pid" && kill "$player_pid"
  wait_exit "$player_pid" 60 || fail "the player started from $dir did not end"
  echo "start_anywhere: from $dir the menu shows ($shown top/bottom lit)"
done

# The build tree's layout with sys/zt/ removed.
bare="$work/bare"
mkdir -p "$bare/sys"
cp "$build/tasvile" "$bare/"
rm -rf "$HOME/.config"
set +e
start=$(date +%s%N)
(cd "$bare" && timeout 60 ./tasvile) >"$work/out" 2>"$work/err"
status=$?
elapsed_ms=$((($(date +%s%N) - start) / 1000000))
set -e
[ "$status" != 0 ] || fail "ended with status 0"
[ "$status" != 124 ] || fail "still running after 60 s"
[ "$(wc -l <"$work/err")" = 1 ] || fail "standard error is not one line: $(cat "$work/err")"
for said in "sys/zt/zt_opt.png" "$bare (the working folder)" "$bare/ (the program's folder)" \
    "$work/share/tasvile/ (the installed data folder)"; do
  grep -qF -- "$said" "$work/err" || fail "the line does not name $said: $(cat "$work/err")"
done
[ ! -s "$work/out" ] || fail "wrote to standard output: $(cat "$work/out")"
written=$(find "$HOME" "$bare" -type f ! -name tasvile)
[ -z "$written" ] || fail "wrote files: $written"
[ -z "$(xdotool search --classname '^Tasvile$' 2>/dev/null || true)" ] || fail "a window was opened"
echo "start_anywhere: without sys/zt/ it ended in $elapsed_ms ms with status $status: $(cat "$work/err")"
echo "start_anywhere: ok"
