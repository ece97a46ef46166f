#!/usr/bin/env bash
# Builds everything, starts the stand-in game with Velmora.dll and shows what the plug-in did.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build.sh"
cd "$root/build/game"
wine Game.exe --startup-report "$@"
