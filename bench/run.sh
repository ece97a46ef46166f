#!/usr/bin/env bash
# Builds the benchmark and runs it in the stand-in game folder under Wine; prints its figures.
# VELMORA_BUILD names another build directory than build/ (configured with the default preset if new).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VELMORA_BUILD:-build}"
source "$root/tools/wine-env.sh"
# Wine's own services start with the first program of the prefix and stay for the run; started here, with
# their output elsewhere, they do not hold the build's output open when a build step runs a program.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true
cd "$root"
if [ ! -f "$build/CMakeCache.txt" ]; then
  # As the default preset configures build/: figures come from the optimised build the game would load.
  cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-i686.cmake \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target velmora-bench velmora-stash-bench velmora-transfer-bench
cd "$build/game"
wine velmora-bench.exe "$@"
wine velmora-stash-bench.exe
wine velmora-transfer-bench.exe
