#!/usr/bin/env bash
# Generates the platform tests' media with the ffmpeg CLI into the folder given (default ./testmedia).
# Safe to run from several test processes at once: one makes the files, the others wait for it.
set -euo pipefail
dir="${1:-testmedia}"
mkdir -p "$dir"
exec 9>"$dir/.lock"
flock 9
# Made once per version of this script.
version=$(md5sum < "${BASH_SOURCE[0]}" | cut -d' ' -f1)
[ "$(cat "$dir/.done" 2>/dev/null)" = "$version" ] && exit 0
cd "$dir"
ff() { ffmpeg -nostdin -hide_banner -loglevel error -y "$@"; }

# Pictures that change every frame (the scrolling test pattern) and a tone, 2 s at 25 fps.
video="testsrc=size=160x120:rate=25:duration=2"
tone="sine=frequency=440:sample_rate=44100:duration=2"
ff -f lavfi -i "$video" -f lavfi -i "$tone" -c:v libtheora -q:v 6 -c:a libvorbis -ac 2 good.ogv
ff -f lavfi -i "$video" -f lavfi -i "$tone" -c:v libx264 -preset veryfast -pix_fmt yuv420p \
   -c:a aac -ac 2 good.mp4
ff -f lavfi -i "$video" -f lavfi -i "$tone" -c:v wmv2 -b:v 400k -c:a wmav2 -ac 2 good.wmv
ff -f lavfi -i "$video" -f lavfi -i "$tone" -c:v mpeg4 -vtag xvid -q:v 4 -c:a libmp3lame -ac 2 good.avi
# Full-range 4:4:4 Motion JPEG of an odd size: converted before upload, range kept.
# Grey only, so that a wrong range shows in every pixel.
ff -f lavfi -i "testsrc=size=161x121:rate=25:duration=1" -vf "lutyuv=u=128:v=128" -c:v mjpeg \
   -q:v 3 odd.avi
# A movie without sound runs on the system clock.
ff -f lavfi -i "testsrc=size=160x120:rate=30:duration=2" -c:v libx264 -preset veryfast \
   -pix_fmt yuv420p silent.mp4
# 4 s of media for the play-speed test.
ff -f lavfi -i "testsrc=size=160x120:rate=25:duration=4" -f lavfi \
   -i "sine=frequency=440:sample_rate=44100:duration=4" -c:v libx264 -preset veryfast \
   -pix_fmt yuv420p -c:a aac -ac 2 long.mp4
# 22 s with a white flash on the frame where each one-second beep starts, for the A/V sync test.
ff -f lavfi -i "color=c=black:size=160x120:rate=25:duration=22" \
   -f lavfi -i "sine=frequency=1000:sample_rate=48000:duration=22" \
   -filter_complex "[0:v]drawbox=c=white:t=fill:enable='lt(mod(t,1),0.04)'[v];[1:a]volume=enable='gte(mod(t,1),0.1)':volume=0[a]" \
   -map "[v]" -map "[a]" -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 sync.mp4

# Sounds: 3 s of a 440 Hz tone.
stone="sine=frequency=440:sample_rate=48000:duration=3"
ff -f lavfi -i "$stone" -ac 2 -c:a pcm_s16le good.wav
ff -f lavfi -i "$stone" -ac 2 -c:a libmp3lame -b:a 128k good.mp3
ff -f lavfi -i "$stone" -ac 2 -c:a libvorbis good.ogg
ff -f lavfi -i "$stone" -ac 2 -c:a libopus good.opus
ff -f lavfi -i "$stone" -ac 2 -c:a wmav2 good.wma
# A steady tone at half of full scale for the volume law.
ff -f lavfi -i "aevalsrc=0.5*sin(2*PI*1000*t)|0.5*sin(2*PI*1000*t):s=48000:d=3" \
   -c:a pcm_s16le level.wav

# A picture, which kit_load_image must tell from a movie by its content.
ff -f lavfi -i "testsrc=size=64x48" -frames:v 1 picture.png

# Broken files.
head -c 65536 /dev/urandom > random.mp4
: > empty.mp4
head -c "$(($(stat -c %s good.mp4) / 3))" good.mp4 > truncated.mp4
head -c 4096 /dev/urandom > random.mp3
echo "$version" > .done
