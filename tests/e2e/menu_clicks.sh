#!/usr/bin/env bash
# The menu as a person uses it with the mouse: the settings button opens page 1, the repeat
# button switches repeat on, the close button writes the state file (which then holds it);
# on the folder page a click on a folder's name hands that folder to the file manager.
source "$(dirname "$0")/lib.sh" "$1"
start_x

folder="$work/media/clips"
mkdir -p "$folder" "$settings" "$work/bin"
write_folder_list "$folder"

# A stand-in file manager that records what it was asked to open.
opened="$work/opened.txt"
cat > "$work/bin/xdg-open" <<SH
#!/bin/sh
printf '%s\n' "\$@" > "$opened"
SH
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

xdotool mousemove 1599 899
start_player
win=$(wait_window)

le32_or_empty() { [ -s "$settings/zt_save.dat" ] && le32 "$settings/zt_save.dat" "$1" || echo none; }

click 350 70    # settings
click 210 210   # repeat
[ "$(le32_or_empty 7648)" != 1 ] || fail "repeat was stored before the page was closed"
click 560 70    # close the page: the state file is written
end=$((SECONDS + 30))
while [ $SECONDS -lt $end ]; do [ "$(le32_or_empty 7648)" = 1 ] && break; nap 0.1; done
[ "$(le32_or_empty 7648)" = 1 ] || fail "the state file holds repeat $(le32_or_empty 7648), not 1"

click 490 70    # folder page
click 168 210   # the first folder's name
end=$((SECONDS + 30))
while [ $SECONDS -lt $end ]; do [ -s "$opened" ] && break; nap 0.1; done
[ -s "$opened" ] || fail "the file manager was not started"
[ "$(cat "$opened")" = "$folder" ] || fail "the file manager was asked to open '$(cat "$opened")'"

running "$player_pid" || fail "the player ended"
echo "menu clicks: repeat stored, folder opened"
