#!/usr/bin/env bash
# A pointer moved over the window shows the control bar and the top panel at once; they
# hide again after the pointer rests. Judged on screenshots of the two panel areas over
# the black picture of a player with nothing to play.
source "$(dirname "$0")/lib.sh" "$1"
[ -f "$build/sys/zt/zt_opt.png" ] || { echo "menu_visibility: skipped, no interface sheet"; exit 77; }
start_x
start_player
win=$(wait_window)
sleep 1.0
eval "$(xdotool getwindowgeometry --shell "$win")"

# Share of lit pixels in a band of the window: "top" or "bottom", 25 % of the height.
lit() {
  local band=$(( HEIGHT / 4 )) y=0
  [ "$1" = bottom ] && y=$(( HEIGHT - band ))
  import -window "$win" "$work/shot.png" 2>/dev/null
  convert "$work/shot.png" -crop "${WIDTH}x${band}+0+$y" +repage -colorspace gray -threshold 8% \
    -format '%[fx:mean]' info:
}
above() { python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) else 1)" "$1" "$2"; }

# At rest away from both panels: nothing lit.
xdotool mousemove --window "$win" 10 $(( HEIGHT / 2 ))
sleep 1.5
rest_top=$(lit top); rest_bottom=$(lit bottom)
above 0.002 "$rest_bottom" || fail "bar area lit at rest ($rest_bottom)"
above 0.002 "$rest_top" || fail "top area lit at rest ($rest_top)"

# A movement shows both panels.
xdotool mousemove --window "$win" 20 $(( HEIGHT / 2 + 5 ))
sleep 0.05
shown_bottom=$(lit bottom); shown_top=$(lit top)
above "$shown_bottom" 0.01 || fail "no control bar after a movement ($shown_bottom)"
above "$shown_top" 0.01 || fail "no top panel after a movement ($shown_top)"

# Resting again: both hide.
sleep 1.5
hidden_bottom=$(lit bottom); hidden_top=$(lit top)
above 0.002 "$hidden_bottom" || fail "control bar still shown at rest ($hidden_bottom)"
above 0.002 "$hidden_top" || fail "top panel still shown at rest ($hidden_top)"
echo "menu_visibility: ok (lit bottom $rest_bottom -> $shown_bottom -> $hidden_bottom, top $rest_top -> $shown_top -> $hidden_top)"
