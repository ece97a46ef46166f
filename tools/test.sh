#!/usr/bin/env bash
# Builds everything and runs every test under Wine through CTest.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/build.sh"
ctest --preset default "$@"
