#!/usr/bin/env bash
# Installs what is missing, builds the player (only it: the tests build with tools/test.sh),
# makes sample content and starts the player on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target tasvile
# "files" in the working folder is the folder a first start plays, in order.
files="$PWD/build/files"
if [ ! -d "$files" ]; then
  bash tools/make_sample.sh "$PWD/build/sample"
  mkdir -p "$files"
  cp build/sample/movies/* build/sample/sounds/* build/sample/pictures/* "$files/"
fi
cd build
exec ./tasvile
