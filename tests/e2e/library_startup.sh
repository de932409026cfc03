#!/usr/bin/env bash
# A first start writes the extension list and the folder list byte for byte; a folder
# given on the command line lands in the first free slot of the folder list.
source "$(dirname "$0")/lib.sh" "$1"
start_x

ext="$settings/zt_ext.txt"
list="$settings/zt_folderlist.txt"

# wait_for SECONDS COMMAND...: 0 once the command succeeds.
wait_for() {
  local tries=$(( $1 * 10 )) i; shift
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    nap 0.1
  done
  return 1
}

# Ctrl+Q on the window when it can be found, else the process is killed: neither
# writes the lists again.
stop_player() {
  local win
  win=$(xdotool search --name '^Tasvile v205$' 2>/dev/null | head -n 1 || true)
  [ -n "$win" ] && xdotool key --window "$win" ctrl+q 2>/dev/null || true
  wait_exit "$player_pid" 60 || { running "$player_pid" && kill -9 "$player_pid"; } 2>/dev/null || true
  wait_exit "$player_pid" 30 || fail "the player did not end"
}

start_player
wait_for 120 test -f "$ext" || fail "no zt_ext.txt"
wait_for 120 test -f "$list" || fail "no zt_folderlist.txt"

printf '%s\r\n' Video .avi .mp4 .ogv .wmv .divx '' '' '' '' Sound .wav .mp3 .wma \
  '' '' '' '' '' '' '' '' '' '' '' > "$work/ext.expected"
printf 'files\r\n' > "$work/list.expected"
for _ in $(seq 24); do printf '\r\n'; done >> "$work/list.expected"
[ "$(stat -c %s "$work/list.expected")" = 55 ] || fail "expected folder list is not 55 bytes"
cmp "$ext" "$work/ext.expected" || fail "zt_ext.txt differs from the default"
cmp "$list" "$work/list.expected" || fail "zt_folderlist.txt differs from the default"
stop_player

# A folder (a space and a dot in its name, tail longer than 5 bytes) on the command line.
folder="$work/media/My Shows.collection"
mkdir -p "$folder"
start_player "$folder"
{ printf 'files\r\n%s\r\n' "$folder"; for _ in $(seq 23); do printf '\r\n'; done; } > "$work/list2.expected"
wait_for 120 cmp -s "$list" "$work/list2.expected" || {
  od -c "$list" | head -20 >&2
  fail "the folder did not land in slot 1 of zt_folderlist.txt"
}
cmp "$ext" "$work/ext.expected" || fail "zt_ext.txt was rewritten"
stop_player
echo "library_startup: ok"
