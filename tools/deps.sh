#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the benchmarks need; only the missing ones.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libfontconfig-dev fonts-dejavu-core
  fonts-noto-cjk fonts-symbola fonts-noto-color-emoji
  libavformat-dev libavcodec-dev libavfilter-dev libswresample-dev libswscale-dev libavutil-dev
  libgl1-mesa-dri libegl-mesa0 libegl1 libgles2
  libgtest-dev libgmock-dev libbenchmark-dev
  ffmpeg xvfb xauth xdotool x11-utils imagemagick python3 time openbox
  xdg-utils
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
