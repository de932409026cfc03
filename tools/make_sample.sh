#!/usr/bin/env bash
# Makes sample content with the ffmpeg CLI into the folder given: three short movies
# named to sort in order, a tone, and a few pictures. Nothing is downloaded.
set -euo pipefail
dir="${1:?usage: make_sample.sh <folder>}"
mkdir -p "$dir/movies" "$dir/sounds" "$dir/pictures"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

ff -f lavfi -i "testsrc2=size=640x360:rate=30:duration=6" \
   -f lavfi -i "sine=frequency=330:sample_rate=48000:duration=6" \
   -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 "$dir/movies/01 test pattern.mp4"
ff -f lavfi -i "smptehdbars=size=640x360:rate=25:duration=7" \
   -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=7" \
   -vf "hue=H=2*PI*t/7" -c:v libtheora -q:v 7 -c:a libvorbis -ac 2 "$dir/movies/02 colour bars.ogv"
ff -f lavfi -i "life=size=320x180:rate=25:mold=10:ratio=0.1:death_color=#202040:life_color=#f0c040" \
   -f lavfi -i "sine=frequency=550:sample_rate=44100:duration=5" \
   -vf "scale=640:360:flags=neighbor" -c:v mpeg4 -vtag xvid -q:v 6 -c:a libmp3lame -ac 2 \
   -t 5 "$dir/movies/03 life.avi"

# .mp3: among the sound extensions the player lists by default.
ff -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=6" -af "volume=0.5" -ac 2 \
   -c:a libmp3lame -b:a 128k "$dir/sounds/04 tone.mp3"

ff -f lavfi -i "testsrc=size=800x600" -frames:v 1 "$dir/pictures/01 pattern.png"
ff -f lavfi -i "smptebars=size=1024x576" -frames:v 1 "$dir/pictures/02 bars.jpg"
ff -f lavfi -i "gradients=size=640x480:seed=7" -frames:v 1 "$dir/pictures/03 gradient.jpg"
ff -f lavfi -i "color=c=0x3060a0:size=720x480" -frames:v 1 "$dir/pictures/04 blue.png"
