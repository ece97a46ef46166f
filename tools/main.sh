#!/usr/bin/env bash
# Builds everything, then plays a scenario in the stand-in game with Velmora.dll (the built-in default
# scenario unless a scenario file is given) and prints what the plug-in changed and drew, the game's exit
# code and where the trace and the pictures are. Other arguments go to velmora-scenario (see its --help).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build.sh"
cd "$root"
name=default
for arg in "$@"; do
  case "$arg" in *.json) name="$(basename "$arg" .json)" ;; esac
done
# A later --out among the arguments wins over this one.
wine build/bin/velmora-scenario.exe --out "build/scenario/$name" "$@"
