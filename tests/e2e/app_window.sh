#!/usr/bin/env bash
# The window on bare X and under a window manager: framed 900 x 600 at (100, 80), Enter to
# borderless maximised and Enter back, two right clicks (frame off, frame on), the record
# written at the close and honoured at the next start. Then a second copy ends at once and
# changes nothing, and Ctrl+Q writes nothing.
# Cost: 100
source "$(dirname "$0")/lib.sh" "$1"
start_x
record="$settings/yx_save.dat"

# expect_placed WHAT: the window is framed at 900 x 600 with its outer top-left at (100, 80)
# (within 60 s: a busy machine takes its time to carry a change out).
expect_placed() {
  local x y w h end=$((SECONDS + 60))
  while [ $SECONDS -lt $end ]; do
    read -r x y w h <<<"$(geometry "$win")"
    near "$x" 100 && near "$y" 80 && [ "$w" = 900 ] && [ "$h" = 600 ] && return 0
    nap 0.1
  done
  fail "$desk: $1: ${w}x$h at ($x, $y), not 900x600 at (100, 80)"
}

# settle: waits until the window has kept its place and size for half a second, so that the
# player's own start-up placement is over before the user moves it.
settle() {
  local last="" now i
  for ((i = 0; i < 40; i++)); do
    now=$(geometry "$win")
    [ "$now" = "$last" ] && return 0
    last=$now
    nap 0.5
  done
}

# round DESK: one run of the player from a fresh settings folder, ending with it restarted.
round() {
  desk=$1
  rm -rf "$HOME/.config"
  start_player
  win=$(wait_window)
  [ -d "$settings" ] || fail "$desk: settings folder not made"
  settle
  xdotool windowsize "$win" 900 600
  xdotool windowmove "$win" 100 80
  expect_placed "moved by the user"

  xdotool windowfocus --sync "$win"
  xdotool key Return
  player_wait 800
  if [ "$desk" = openbox ]; then
    end=$((SECONDS + 60))
    while [ $SECONDS -lt $end ]; do
      read -r x y w h <<<"$(geometry "$win")"
      [ "$x $y $w $h" = "0 0 1600 900" ] && break
      nap 0.1
    done
    [ "$x $y $w $h" = "0 0 1600 900" ] || fail "$desk: Enter gave ${w}x$h at ($x, $y), not the screen"
  fi
  xdotool key Return
  player_wait 800
  expect_placed "Enter, Enter"

  xdotool mousemove --window "$win" 450 300
  for _ in 1 2; do
    xdotool click 3
    player_wait 600
  done
  expect_placed "two right clicks"

  python3 "$here/x11_close.py" "$win"
  wait_exit "$player_pid" 60 || fail "$desk: the close box did not end the player"
  [ -f "$record" ] || fail "$desk: no window record"
  [ "$(stat -c %s "$record")" = 1000 ] || fail "$desk: window record is not 1000 bytes"
  read -r mode w h x y <<<"$(for o in 0 4 8 12 16; do le32 "$record" $o; done | tr '\n' ' ')"
  [ "$mode $w $h" = "0 900 600" ] && near "$x" 100 && near "$y" 80 ||
    fail "$desk: record holds mode $mode, ${w}x$h at ($x, $y)"
  [ -f "$settings/zt_save.dat" ] || fail "$desk: no state file at the close"

  start_player
  win=$(wait_window)
  player_wait 500
  expect_placed "restarted"
}

round bare
python3 "$here/x11_close.py" "$win"
wait_exit "$player_pid" 60 || fail "bare: the close box did not end the player"
start_wm
round openbox

# A second copy ends at once and touches no file.
first=$player_pid
before=$(cd "$settings" && md5sum * | sort)
start_player
wait_exit "$player_pid" 60 || fail "the second copy kept running"
after=$(cd "$settings" && md5sum * | sort)
[ "$before" = "$after" ] || fail "the second copy changed a file"

# Ctrl+Q ends the first copy without writing.
rm -f "$settings/yx_save.dat" "$settings/zt_save.dat"
xdotool windowfocus --sync "$win"
xdotool keydown ctrl+q
sleep 0.2
xdotool keyup ctrl+q
wait_exit "$first" 60 || fail "Ctrl+Q did not end the player"
[ ! -e "$settings/yx_save.dat" ] || fail "Ctrl+Q wrote the window record"
[ ! -e "$settings/zt_save.dat" ] || fail "Ctrl+Q wrote the state file"
echo "app_window: ok"
