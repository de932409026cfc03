#!/usr/bin/env bash
# Makes the desktop icons in desktop/ from the interface sheet with ImageMagick: the
# icon of a movie over a picture (cell 62: row 6, column 2), trimmed and made square.
set -euo pipefail
cd "$(dirname "$0")/.."
cell=$(mktemp --suffix=.png)
trap 'rm -f "$cell"' EXIT
convert sys/zt/zt_opt.png -crop 140x140+280+840 +repage -trim +repage "$cell"
side=$(identify -format '%[fx:max(w,h)]' "$cell")
for size in 48 128; do
  convert "$cell" -background none -gravity center -extent "${side}x${side}" \
    -filter Lanczos -resize "${size}x${size}" -strip -define png:color-type=6 \
    "desktop/tasvile-$size.png"
done
