#!/usr/bin/env bash
# A pointer moved over the window shows the control bar and the top panel at once; they
# hide again after the pointer rests, and after it leaves the window through the top or
# the bottom band. Judged on screenshots of the two panel areas over the black picture
# of a player with nothing to play; the leaving is tried on bare X and under openbox.
# Waits are on the player's own clock (its frame trace), so a busy machine stretches them
# for the script and the player alike.
# Cost: 80
source "$(dirname "$0")/lib.sh" "$1"
[ -f "$build/sys/zt/zt_opt.png" ] || { echo "menu_visibility: skipped, no interface sheet"; exit 77; }
start_x
start_player
win=$(wait_window)
player_wait 1000
eval "$(xdotool getwindowgeometry --shell "$win")"

# At rest away from both panels: nothing lit.
xdotool mousemove --window "$win" 10 $(( HEIGHT / 2 ))
player_wait 1500
rest=$(menu_hidden "$win" "at rest")

# Movements show both panels (the pointer keeps moving while the screenshot is taken,
# which on a busy machine can outlast the half second a rest leaves them up); resting
# again, both hide.
moved=$(wake_menu "$win" "after a movement" 20 $(( HEIGHT / 2 + 5 )))
player_wait 1500
rested=$(menu_hidden "$win" "at rest after a movement")
echo "menu_visibility: rest $rest -> moved $moved -> rested $rested (top/bottom lit)"

# leave WHERE ON: the pointer rests in the top or bottom band at the centre, where the menu
# stays, then goes out of the window across that edge, 30 pixels past it.
leave() {
  local info cx cy w h inside outside screen_h out
  info=$(xwininfo -id "$win")
  cx=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  cy=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/^ *Width: *//p' <<<"$info")
  h=$(sed -n 's/^ *Height: *//p' <<<"$info")
  screen_h=$(xdpyinfo | sed -n 's/.*dimensions: *[0-9]*x\([0-9]*\) pixels.*/\1/p')
  if [ "$1" = top ]; then inside=4; outside=$(( cy - 30 )); else inside=$(( h - 4 )); outside=$(( cy + h + 30 )); fi
  [ "$outside" -ge 0 ] && [ "$outside" -lt "$screen_h" ] || fail "no room to leave through the $1 edge"
  xdotool mousemove --window "$win" $(( w / 2 )) "$inside"
  player_wait 1000
  menu_shown "$win" "with the pointer resting in the $1 band on $2" >/dev/null
  xdotool mousemove $(( cx + w / 2 )) "$outside"
  player_wait 1500
  out=$(menu_hidden "$win" "1.5 s after the pointer left through the $1 edge on $2")
  echo "menu_visibility: left through the $1 on $2: $out"
}

for side in top bottom; do leave "$side" "bare X"; done
start_wm
player_wait 500
for side in top bottom; do leave "$side" openbox; done
echo "menu_visibility: ok"
