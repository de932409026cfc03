#!/usr/bin/env bash
# The window comes up, its record is written at the close and honoured at the next start;
# Ctrl+Q writes nothing; a second copy ends at once and changes nothing.
source "$(dirname "$0")/lib.sh" "$1"
start_x

start_player
win=$(wait_window)
[ -d "$settings" ] || fail "settings folder not made"
sleep 0.5  # let the window settle at its first size before the user drags it
xdotool windowsize "$win" 900 600
sleep 1.0
python3 "$here/x11_close.py" "$win"
wait_exit "$player_pid" 10 || fail "the close box did not end the player"
record="$settings/yx_save.dat"
[ -f "$record" ] || fail "no window record"
[ "$(stat -c %s "$record")" = 1000 ] || fail "window record is not 1000 bytes"
[ "$(le32 "$record" 0)" = 0 ] || fail "mode not 0"
[ "$(le32 "$record" 4)" = 900 ] || fail "width $(le32 "$record" 4), not 900"
[ "$(le32 "$record" 8)" = 600 ] || fail "height $(le32 "$record" 8), not 600"
[ -f "$settings/zt_save.dat" ] || fail "no state file at the close"

start_player
win=$(wait_window)
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$win")"
[ "$WIDTH" = 900 ] && [ "$HEIGHT" = 600 ] || fail "restarted at ${WIDTH}x$HEIGHT, not 900x600"

# A second copy ends at once and touches no file.
before=$(cd "$settings" && md5sum * | sort)
start_player
second=$player_pid
wait_exit "$second" 10 || fail "the second copy kept running"
after=$(cd "$settings" && md5sum * | sort)
[ "$before" = "$after" ] || fail "the second copy changed a file"

# Ctrl+Q ends the first copy without writing.
rm -f "$settings/yx_save.dat" "$settings/zt_save.dat"
first=${pids[1]}
xdotool windowfocus --sync "$win"
xdotool keydown ctrl+q
sleep 0.2
xdotool keyup ctrl+q
wait_exit "$first" 10 || fail "Ctrl+Q did not end the player"
[ ! -e "$settings/yx_save.dat" ] || fail "Ctrl+Q wrote the window record"
[ ! -e "$settings/zt_save.dat" ] || fail "Ctrl+Q wrote the state file"
echo "app_window: ok"
