#!/usr/bin/env bash
# Started where no display can be opened, the player ends (it does not wait for one) with a
# non-zero status and one line on standard error, and writes no file.
source "$(dirname "$0")/lib.sh" "$1"
mkdir -p "$work/run"
ln -sfn "$build/sys" "$work/run/sys"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
set +e
(cd "$work/run" && DISPLAY= timeout 60 "$build/tasvile") >"$work/out" 2>"$work/err" &
runner=$!
wait "$runner"
status=$?
set -e
[ "$status" != 0 ] || fail "ended with status 0"
[ "$status" != 124 ] || fail "still running after 60 s"
[ "$(wc -l <"$work/err")" = 1 ] || fail "standard error is not one line: $(cat "$work/err")"
grep -q 'DISPLAY' "$work/err" || fail "the line does not say what is missing: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "wrote to standard output: $(cat "$work/out")"
written=$(find "$HOME" "$work/run" -type f)
[ -z "$written" ] || fail "wrote files: $written"
echo "no_display: ok ($(cat "$work/err"))"
