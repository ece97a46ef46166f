#!/usr/bin/env bash
# The long runs of every proof program, one after the other, each printing its counts; exits non-zero when
# one of them reports a failure. Run after a build: bash tools/build.sh && bash tools/proofs.sh
set -u
cd "$(dirname "$0")/.."
source tools/wine-env.sh
cd build/game || { echo "no build/game: build first" >&2; exit 2; }
status=0
for proof in velmora-hostile-messages velmora-stash-conservation velmora-stash-hostile-files \
             velmora-stash-hostile-uploads velmora-stash-hostile-downloads velmora-stash-commands \
             velmora-stash-lifecycle velmora-shared-stash; do
  echo "== $proof"
  start=$(date +%s)
  wine "$proof.exe" || status=1
  echo "   ($(( $(date +%s) - start )) s)"
done
exit $status
