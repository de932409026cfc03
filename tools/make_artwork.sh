#!/usr/bin/env bash
# Draws the frame decorations in sys/zt/ with ImageMagick. Each is one strip: its left
# edge is the frame's outer edge, its right edge fades into the picture.
set -euo pipefail
cd "$(dirname "$0")/.."
out=sys/zt
mkdir -p "$out"

# A plain walnut frame with a thin gilt line near the outer edge.
convert -size 512x64 gradient:'#2a1708'-'#5a3515' -rotate -90 \
  \( -size 512x64 gradient:white-black -rotate -90 -level 0%,100%,0.6 \) \
  -alpha off -compose CopyOpacity -composite \
  -fill '#d8b048' -draw 'rectangle 5,0 7,511' \
  -define png:color-type=6 "$out/zt_grd1.png"

# A deeper frame: dark slate with two gilt lines and a soft inner shadow.
convert -size 512x64 gradient:'#101826'-'#28344a' -rotate -90 \
  \( -size 512x64 gradient:white-'#202020' -rotate -90 -level 0%,100%,0.8 \) \
  -alpha off -compose CopyOpacity -composite \
  -fill '#e0c060' -draw 'rectangle 4,0 5,511' -draw 'rectangle 11,0 12,511' \
  -define png:color-type=6 "$out/zt_grd2.png"
