#!/usr/bin/env bash
# A quick tap of Ctrl+Q, as a keyboard or `xdotool key` makes it: both keys go down and
# up within a few milliseconds, Ctrl let go before Q, often between two reads of the keys.
# Every tap ends the player.
# Cost: 100
source "$(dirname "$0")/lib.sh" "$1"
start_x

tries=10
mkdir -p "$settings"
xdotool mousemove 1599 899
caught=0
for i in $(seq $tries); do
  # A start the X server turned away (seen once in many, on a busy server) is tried again:
  # only taps on a window that showed are counted.
  win=""
  for _ in 1 2 3; do
    start_player
    if win=$(wait_window 60); then break; fi
    running "$player_pid" && fail "the window did not show"
    grep -q 'cannot open the display' "$work/player.log" || fail "the player ended before its window showed"
    win=""
  done
  [ -n "$win" ] || fail "the player could not open the display"
  # Keys reach the window only once it shows and has the focus, late on a busy machine.
  for ((j = 0; j < 100; j++)); do
    [[ $(xwininfo -id "$win") == *IsViewable* ]] && break
    nap 0.1
  done
  xdotool mousemove --window "$win" 100 100
  xdotool windowfocus --sync "$win" 2>/dev/null || true
  sleep 2
  xdotool key ctrl+q
  if wait_exit "$player_pid" 5; then
    caught=$((caught + 1))
  else
    kill -9 "$player_pid" 2>/dev/null || true
    wait "$player_pid" 2>/dev/null || true
  fi
done
echo "Ctrl+Q taps that ended the player: $caught of $tries"
[ "$caught" = "$tries" ] || fail "a Ctrl+Q tap was missed"
echo "quick_taps: ok"
