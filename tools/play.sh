#!/usr/bin/env bash
# Installs what is missing, builds the player (only it: the tests build with tools/test.sh),
# makes sample content and starts the player on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
# "files" in the working folder is the folder a first start plays, in order. The sample
# content is made while the player builds.
files="$PWD/build/files"
sample=""
if [ ! -d "$files" ]; then
  bash tools/make_sample.sh "$PWD/build/sample" &
  sample=$!
  trap 'kill "$sample" 2>/dev/null || true' EXIT
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target tasvile
if [ -n "$sample" ]; then
  wait "$sample"
  trap - EXIT
  mkdir -p "$files"
  cp build/sample/movies/* build/sample/sounds/* build/sample/pictures/* "$files/"
fi
cd build
exec ./tasvile
