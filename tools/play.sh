#!/usr/bin/env bash
# Installs what is missing, builds, makes sample content and starts the player on it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
sample="$PWD/build/sample"
[ -d "$sample" ] || bash tools/make_sample.sh "$sample"
cd build
exec ./tasvile "$sample/movies"
