#!/usr/bin/env bash
# A movie with a bad sector among two others in an in-order folder: its reads fail with EIO
# from a byte a few seconds in, always, while the file still opens and reads elsewhere.
# Unattended, the folder must go round and round: 01, 02 up to its bad spot, 03, 01, ...,
# never halting on 02 nor sending the next pass back into its bad spot.
source "$(dirname "$0")/lib.sh" "$1"
start_x

clips="$work/media/clips"
mkdir -p "$clips" "$settings"
clip 3 "$clips/01 first.mp4"
clip 30 "$clips/02 bad sector.mp4"
clip 3 "$clips/03 third.mp4"
# About 8 s into 02, past what its load reads ahead.
bad=$(($(stat -c %s "$clips/02 bad sector.mp4") * 8 / 30))
write_folder_list "$clips"
write_state 60 1

slow_disk "$clips" SLOWDISK_FAIL_AFTER="$bad" SLOWDISK_FAIL_NAME="02 bad"
start_player
win=$(wait_window 90)

# Read often and cheaply: an item of 3 s must not fall between two readings. Read until
# the folder has gone round twice, however long a busy machine makes that take.
seconds_kept() { od -An -t d4 -j 7996 -N 4 "$settings/zt_save.dat" | tr -d ' '; }
log="$work/chosen.txt"
: > "$log"
order=" "
name=""
kept=""
end=$((SECONDS + 300))
while [ $SECONDS -lt $end ] && [[ $order != *" 01 02 03 01 02 03 "* ]]; do
  # A reading of a state file that did not change since the last is the last reading.
  if read_resume; then
    name=${resume##*/}
    name=${name:0:2}
    kept=$(seconds_kept)
  fi
  echo "${name:--} $kept" >> "$log"
  [ -n "$name" ] && [[ $order != *" $name " ]] && order+="$name "
  running "$player_pid" || break
  nap 0.1
done
chosen=$(awk '$1 != "-" {print $1}' "$log" | uniq | tr '\n' ' ')
echo "chosen: $chosen"
echo "went on past the bad sector: $(grep -o '02 03' <<<"$chosen" | wc -l || true) times"
case "$chosen" in
  *"01 02 03 01 02 03"*) ;;
  *) fail "the folder did not go round past the bad sector: $chosen" ;;
esac
# Each item is written as chosen with its folder's point: 03 after 02 starts from nothing.
awk 'prev == "02" && $1 == "03" && $2 != 0 { bad = 1 } { prev = $1 } END { exit bad }' "$log" ||
  fail "the point 02 reached was kept past its bad sector"
echo "bad_sector: ok"
