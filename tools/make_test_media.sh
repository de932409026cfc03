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
# Every file, or chain of files made one from another, is made beside the others, the
# slowest first: the tests that read them wait for the last. Two per processor at most,
# which bounds the memory the large ones take.
slots=$(( $(nproc) * 2 ))
jobs_made=()
aside() {
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
  "$@" &
  jobs_made+=($!)
}

# Files that must load in bounded memory and time, whatever they claim.
# One-byte sound packets, 8000 a second: beside 2 s of pictures, 20 s of them; 60 s
# with the pictures written after 50 s of them (as the encoder's look-ahead leaves
# it); and 60 s beside pictures ten seconds apart.
tiny="sine=frequency=440:sample_rate=8000:samples_per_frame=1"
aside ff -f lavfi -i "testsrc=size=320x240:rate=0.1:duration=60" -f lavfi -i "$tiny:duration=60" -c:v libx264 \
   -preset veryfast -pix_fmt yuv420p -c:a pcm_u8 -ac 1 tiny_packets_slow.mkv
aside ff -f lavfi -i "testsrc=size=320x240:rate=25:duration=2" -f lavfi -i "$tiny:duration=60" -c:v libx264 \
   -pix_fmt yuv420p -c:a pcm_u8 -ac 1 tiny_packets_late.mkv
# Movie frames of 8200 x 8200, just over the picture cap: a Matroska file that says
# so, and an AVI whose header claims 320 x 240.
aside ff -f lavfi -i "color=c=blue:size=8200x8200:rate=1" -t 1 -c:v png -compression_level 1 huge.mkv
huge_hidden() {
  ff -f lavfi -i "color=c=blue:size=8200x8200:rate=1" -t 1 -c:v png -compression_level 1 huge_hidden.avi
  python3 - huge_hidden.avi <<'PY'
import struct, sys
d = bytearray(open(sys.argv[1], 'rb').read())
for tag in (b'avih', b'strh', b'strf'):
    i = d.find(tag)
    if tag == b'avih':
        struct.pack_into('<II', d, i + 40, 320, 240)       # dwWidth, dwHeight
    elif tag == b'strh':
        struct.pack_into('<hhhh', d, i + 56, 0, 0, 320, 240)  # rcFrame
    else:
        struct.pack_into('<ii', d, i + 12, 320, 240)        # biWidth, biHeight
open(sys.argv[1], 'wb').write(d)
PY
}
aside huge_hidden
aside ff -f lavfi -i "testsrc=size=320x240:rate=25:duration=2" -f lavfi -i "$tiny:duration=20" -c:v libx264 \
   -preset veryfast -pix_fmt yuv420p -c:a pcm_u8 -ac 1 tiny_packets.mkv
# 67.2 megapixels, just over the cap: decoded at half size.
aside ff -f lavfi -i "color=c=0x3060C0:s=8200x8200" -frames:v 1 -q:v 31 large.jpg
# 4 s of 1080p at about 0.8 MB/s, as a film is.
aside ff -f lavfi -i "testsrc2=size=1920x1080:rate=25:duration=4" \
   -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=4" -c:v libx264 -preset veryfast -b:v 6M \
   -pix_fmt yuv420p -c:a aac -ac 2 hd.mp4
# 22 s with a white flash on the frame where each one-second beep starts, for the A/V sync test.
aside ff -f lavfi -i "color=c=black:size=160x120:rate=25:duration=22" \
   -f lavfi -i "sine=frequency=1000:sample_rate=48000:duration=22" \
   -filter_complex "[0:v]drawbox=c=white:t=fill:enable='lt(mod(t,1),0.04)'[v];[1:a]volume=enable='gte(mod(t,1),0.1)':volume=0[a]" \
   -map "[v]" -map "[a]" -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a aac -ac 2 sync.mp4
# 30 s, large enough that playing reads the file as it goes.
# Cut in the middle of its data, as a download that stopped: it plays what it holds.
# The movie keeps its index in front, so that what it holds still plays.
read30() {
  ff -f lavfi -i "testsrc2=size=320x240:rate=25:duration=30" -f lavfi \
     -i "sine=frequency=440:sample_rate=48000:duration=30" -c:v libx264 -preset veryfast -crf 16 \
     -pix_fmt yuv420p -c:a aac -ac 2 read30.mp4
  ff -i read30.mp4 -c copy -movflags +faststart whole_front.mp4
  head -c "$(($(stat -c %s whole_front.mp4) / 4))" whole_front.mp4 > cut.mp4
  rm whole_front.mp4
}
aside read30
# Silent slow movies: a picture every 50 s for 150 s, and every 10 s for 30 s.
aside ff -f lavfi -i "testsrc=size=320x240:rate=1/50" -t 150 -c:v libx264 -pix_fmt yuv420p slow50.mp4
aside ff -f lavfi -i "testsrc=size=320x240:rate=1/10" -t 30 -c:v libx264 -pix_fmt yuv420p slow10.mp4

# Pictures that change every frame (the scrolling test pattern) and a tone, 2 s at 25 fps.
video="testsrc=size=160x120:rate=25:duration=2"
tone="sine=frequency=440:sample_rate=44100:duration=2"
aside ff -f lavfi -i "$video" -f lavfi -i "$tone" -c:v libtheora -q:v 6 -c:a libvorbis -ac 2 good.ogv
# Broken copies of it: cut short, and with every 97th byte of its frame data flipped
# (an H.264 movie of decoder warnings galore).
good_mp4() {
  ff -f lavfi -i "$video" -f lavfi -i "$tone" -c:v libx264 -preset veryfast -pix_fmt yuv420p \
     -c:a aac -ac 2 good.mp4
  head -c "$(($(stat -c %s good.mp4) / 3))" good.mp4 > truncated.mp4
  python3 - good.mp4 flipped.mp4 <<'PY'
import sys
d = bytearray(open(sys.argv[1], 'rb').read())
i = d.find(b'mdat') + 2048
for j in range(i, len(d) - 4096, 97):
    d[j] ^= 0x10
open(sys.argv[2], 'wb').write(d)
PY
}
aside good_mp4
aside ff -f lavfi -i "$video" -f lavfi -i "$tone" -c:v wmv2 -b:v 400k -c:a wmav2 -ac 2 good.wmv
# AVIs whose video rate claims one frame per 5328 s: 75 hours for 2 s of media, and
# three silent frames that all fit in the decoder's queue.
bad_stamps() {  # FFMPEG-ARGUMENTS... MADE CHANGED: CHANGED, a copy of MADE with the claim
  ff "${@:1:$#-1}"
  python3 - "${@: -2:1}" "${@: -1}" <<'PY'
import struct, sys
d = bytearray(open(sys.argv[1], 'rb').read())
i = d.find(b'strh')
struct.pack_into('<II', d, i + 28, 5328, 1)  # dwScale, dwRate
open(sys.argv[2], 'wb').write(d)
PY
}
aside bad_stamps -f lavfi -i "$video" -f lavfi -i "$tone" -c:v mpeg4 -vtag xvid -q:v 4 -c:a libmp3lame -ac 2 \
   good.avi badts.avi
aside bad_stamps -f lavfi -i "testsrc=size=160x120:rate=25" -frames:v 3 -c:v mpeg4 -q:v 4 three.avi badts3.avi
# Full-range 4:4:4 Motion JPEG of an odd size: converted before upload, range kept.
# Grey only, so that a wrong range shows in every pixel.
aside ff -f lavfi -i "testsrc=size=161x121:rate=25:duration=1" -vf "lutyuv=u=128:v=128" -c:v mjpeg \
   -q:v 3 odd.avi
# A movie without sound runs on the system clock.
aside ff -f lavfi -i "testsrc=size=160x120:rate=30:duration=2" -c:v libx264 -preset veryfast \
   -pix_fmt yuv420p silent.mp4
# 4 s of media for the play-speed test.
aside ff -f lavfi -i "testsrc=size=160x120:rate=25:duration=4" -f lavfi \
   -i "sine=frequency=440:sample_rate=44100:duration=4" -c:v libx264 -preset veryfast \
   -pix_fmt yuv420p -c:a aac -ac 2 long.mp4

# Items shorter than a frame of the window: one picture, alone and with its 40 ms of
# sound, three pictures, and 50 ms of sound.
aside ff -f lavfi -i "testsrc=size=160x120:rate=25:duration=0.04" -c:v libx264 -pix_fmt yuv420p one.mp4
aside ff -f lavfi -i "testsrc=size=160x120:rate=25:duration=0.04" -f lavfi \
   -i "sine=frequency=440:sample_rate=44100:duration=0.04" -c:v libx264 -pix_fmt yuv420p \
   -c:a aac -ac 2 one_sound.mp4
aside ff -f lavfi -i "testsrc=size=160x120:rate=25:duration=0.12" -c:v libx264 -pix_fmt yuv420p short.mp4
aside ff -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=0.05" -ac 2 -c:a pcm_s16le short.wav

# Sounds: 3 s of a 440 Hz tone. The WAV is also cut in the middle of its data, as a
# download that stopped: it plays what it holds.
stone="sine=frequency=440:sample_rate=48000:duration=3"
good_wav() {
  ff -f lavfi -i "$stone" -ac 2 -c:a pcm_s16le good.wav
  head -c "$(($(stat -c %s good.wav) / 2))" good.wav > cut.wav
}
aside good_wav
# The MP3 also stands as the start of an unfinished download (zeros after 3 s of
# sound, sparse: nothing on disk), and behind a 150 MB ID3 picture (sparse too).
good_mp3() {
  ff -f lavfi -i "$stone" -ac 2 -c:a libmp3lame -b:a 128k good.mp3
  cp good.mp3 partial.mp3
  truncate -s 300M partial.mp3
  python3 - good.mp3 tagged.mp3 <<'PY'
import struct, sys
mp3 = open(sys.argv[1], 'rb').read()
if mp3[:3] == b'ID3':  # its own tag goes
    mp3 = mp3[10 + ((mp3[6] << 21) | (mp3[7] << 14) | (mp3[8] << 7) | mp3[9]):]
picture = 150 * 1000 * 1000
head = b'\x00image/jpeg\x00\x03\x00'  # encoding, type, front cover, no description
frame = b'APIC' + struct.pack('>IH', len(head) + picture, 0) + head
size = len(frame) + picture
syncsafe = bytes((size >> s) & 0x7F for s in (21, 14, 7, 0))
with open(sys.argv[2], 'wb') as f:
    f.write(b'ID3\x03\x00\x00' + syncsafe + frame)
    f.seek(picture, 1)
    f.write(mp3)
PY
}
aside good_mp3
aside ff -f lavfi -i "$stone" -ac 2 -c:a libvorbis good.ogg
aside ff -f lavfi -i "$stone" -ac 2 -c:a libopus good.opus
aside ff -f lavfi -i "$stone" -ac 2 -c:a wmav2 good.wma
aside ff -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=30" -ac 2 -c:a libmp3lame -b:a 320k read30.mp3
# A steady tone at half of full scale for the volume law.
aside ff -f lavfi -i "aevalsrc=0.5*sin(2*PI*1000*t)|0.5*sin(2*PI*1000*t):s=48000:d=3" \
   -c:a pcm_s16le level.wav

# A picture, which kit_load_image must tell from a movie by its content.
aside ff -f lavfi -i "testsrc=size=64x48" -frames:v 1 picture.png

# Pictures of every kind read by content. corners.*: 32 x 16, a colour to each
# quarter (red, lime / blue, white), to read orientation and colour back.
corners="color=c=red:s=16x8[a];color=c=lime:s=16x8[b];color=c=blue:s=16x8[c];color=c=white:s=16x8[d];
[a][b]hstack[t];[c][d]hstack[u];[t][u]vstack,format=rgb24"
# half*.*: 16 x 8, black on the left, grey (200) on the right, no alpha channel.
half="color=c=black:s=8x8[l];color=c=0xC8C8C8:s=8x8[r];[l][r]hstack,format=rgb24"
# alpha.*: the same with an alpha channel, the right half red at half opacity.
alpha="color=c=black:s=8x8,format=rgba[l];color=c=red@0.5:s=8x8,format=rgba[r];[l][r]hstack"
for kind in png bmp tiff gif webp; do
  aside ff -filter_complex "$corners" -frames:v 1 "corners.$kind"
  aside ff -filter_complex "$half" -frames:v 1 "half.$kind"
done
aside ff -filter_complex "$corners,format=yuvj444p" -frames:v 1 -q:v 2 corners.jpg
aside ff -filter_complex "$half,format=yuvj444p" -frames:v 1 -q:v 2 half.jpg
aside ff -filter_complex "$corners" -frames:v 1 -lossless 1 corners_lossless.webp
aside ff -filter_complex "$half" -frames:v 1 -lossless 1 half_lossless.webp
aside ff -filter_complex "$alpha" -frames:v 1 alpha.png
aside ff -filter_complex "$alpha" -frames:v 1 alpha.tiff
aside ff -filter_complex "$alpha" -frames:v 1 -lossless 1 alpha.webp
# A GIF that names a transparent colour: its right half.
aside ff -filter_complex "color=c=black:s=8x8:d=0.04,format=rgba[l];color=c=red@0:s=8x8:d=0.04,format=rgba[r];
[l][r]hstack,split[x][y];[x]palettegen=reserve_transparent=1[p];[y][p]paletteuse" -frames:v 1 alpha.gif
# cells.*: 1600 x 800, the corners' quarters with black bars 24 wide every 200 from
# 100: more pixels than a small window shows, to be kept at the window's size.
cells="$corners,scale=1600:800:flags=neighbor,drawgrid=x=100:y=100:w=200:h=200:t=24:c=black"
aside ff -filter_complex "$cells,format=yuvj420p" -frames:v 1 -q:v 2 cells.jpg
aside ff -filter_complex "$cells" -frames:v 1 cells.png
aside ff -filter_complex "$cells,format=bgr24" -frames:v 1 -c:v ljpeg cells_lossless.jpg
# A TIFF of JPEG strips, which FFmpeg leaves blank outside camera raw files.
aside convert -size 32x16 xc:'#E03010' -compress jpeg jpeg_strips.tiff
# 2.4 MB of pixels read as they lie: a picture that takes many reads.
aside ff -f lavfi -i "testsrc2=size=1024x768" -frames:v 1 wide.bmp
# 192 KB of pixels read as they lie: more than a slow link brings within the stall limit.
aside ff -f lavfi -i "testsrc2=size=256x256" -frames:v 1 link.bmp
# A photo-like picture cut short in its data.
photo() {
  ff -f lavfi -i "testsrc2=size=320x240" -frames:v 1 -q:v 3 photo.jpg
  head -c "$(($(stat -c %s photo.jpg) / 2))" photo.jpg > truncated.jpg
}
aside photo

# Broken files.
head -c 65536 /dev/urandom > random.mp4
: > empty.mp4
head -c 4096 /dev/urandom > random.mp3
# An interrupted download: the first 45,370 bytes of a WMV, whose length the file no
# longer tells.
cut_wmv() {
  ff -f lavfi -i "testsrc2=size=320x240:rate=25:duration=3" -f lavfi \
     -i "sine=f=440:sample_rate=44100:duration=3" -c:v wmv2 -c:a wmav2 -shortest whole.wmv
  head -c 45370 whole.wmv > cut.wmv
}
aside cut_wmv
# Hostile and damaged files: each must fail or end in bounded time.
# Playlists and a concat script named like movies: they would open other files.
aside ff -f lavfi -i "testsrc=size=160x120:rate=25:duration=2" -c:v libx264 -preset veryfast \
   -pix_fmt yuv420p -f mpegts seg0.ts
printf '#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXT-X-MEDIA-SEQUENCE:0\n#EXTINF:2.0,\nseg0.ts\n' \
  > live.mp4
printf '#EXTM3U\n#EXT-X-VERSION:3\n#EXT-X-TARGETDURATION:2\n#EXTINF:2.0,\nseg0.ts\n#EXT-X-ENDLIST\n' > vod.mp4
printf 'ffconcat version 1.0\nfile good.mp4\nfile good.mp4\n' > concat.mp4
# Frames that are not 8-bit 4:2:0: converted on the video thread.
aside ff -f lavfi -i "testsrc=size=160x120:rate=25:duration=2" -c:v libx264 -preset veryfast \
   -pix_fmt yuv420p10le deep10.mp4
aside ff -f lavfi -i "testsrc=size=160x120:rate=25:duration=2" -c:v libx264 -preset veryfast \
   -pix_fmt yuv422p yuv422.mp4
# Colour bars marked BT.709, marked full range, and unmarked but taller than SD (SDL
# then converts by BT.709): each must keep its matrix and range however it is drawn.
bars="testsrc2=size=160x120:rate=25:duration=1"
aside ff -f lavfi -i "$bars" -vf scale=out_color_matrix=bt709 -c:v libx264 -preset veryfast -pix_fmt yuv420p \
   -colorspace bt709 -color_primaries bt709 -color_trc bt709 bt709.mp4
aside ff -f lavfi -i "$bars" -vf scale=out_range=full -c:v libx264 -preset veryfast -pix_fmt yuv420p \
   -color_range pc full_range.mp4
aside ff -f lavfi -i "testsrc2=size=160x640:rate=25:duration=1" -c:v libx264 -preset veryfast -pix_fmt yuv420p tall.mp4
# Fine diagonal lines and small text, the same in every frame (lossless, marked BT.709),
# to be drawn at 960 x 540: scaled down from 1280 x 720 and up from 576 x 324. Beside
# each, its frame scaled to that size by ffmpeg's lanczos filter, to compare with.
font=$(fc-match -f '%{file}' 'DejaVu Sans' 2>/dev/null || echo /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
for i in $(seq 60); do echo "$i: the quick brown fox jumps over the lazy dog, 0123456789 ABCDEFGHIJKLM"; done >fine.txt
fine() {  # SIZE FONT-SIZE NAME
  local lines="if(lt(mod(X+Y\,17)\,1)\,30\,if(lt(mod(X-2*Y+100000\,29)\,1)\,60\,p(X\,Y)))"
  ff -f lavfi -i "color=c=0xE8E0D0:size=$1:rate=5:duration=1,format=yuv420p,geq=lum='$lines':cb='p(X,Y)':cr='p(X,Y)',
drawtext=fontfile=$font:fontsize=$2:fontcolor=0x101010:x=4:y=4:textfile=fine.txt,
drawtext=fontfile=$font:fontsize=$2:fontcolor=0xC02020:box=1:boxcolor=0x20A040:x=w/3:y=h/2:text='red on green'" \
     -c:v libx264 -qp 0 -pix_fmt yuv420p -colorspace bt709 -color_primaries bt709 -color_trc bt709 "$3.mp4"
  ff -i "$3.mp4" -frames:v 1 \
     -vf "scale=960:540:flags=lanczos+accurate_rnd+full_chroma_int:in_color_matrix=bt709:in_range=tv,format=rgb24" \
     "$3_lanczos.png"
}
aside fine 1280x720 12 fine_down
aside fine 576x324 9 fine_up
# Black and white columns three pixels wide, the size of the placement tests' window,
# lossless: drawn pixel for pixel only black and white show, scaled with a filter greys.
aside ff -f lavfi -i "color=c=black:size=320x240:rate=10:duration=2,format=yuv420p,geq=lum='if(lt(mod(X\,6)\,3)\,16\,235)':cb=128:cr=128" \
   -c:v libx264 -qp 0 -pix_fmt yuv420p columns.mp4

# Unfinished downloads: zeros where the sound would be (sparse: nothing on disk), from
# the first byte.
truncate -s 1900M zeros.mp3
# 1.9 GB of silence in a WAV (sparse).
python3 - silence.wav <<'PY'
import struct, sys
data = 1900 * 1000 * 1000
with open(sys.argv[1], 'wb') as f:
    f.write(b'RIFF' + struct.pack('<I', 36 + data) + b'WAVEfmt ' +
            struct.pack('<IHHIIHH', 16, 1, 2, 48000, 48000 * 4, 4, 16) + b'data' + struct.pack('<I', data))
    f.truncate(44 + data)
PY
for job in "${jobs_made[@]}"; do wait "$job"; done
rm fine.txt
echo "$version" > .done
