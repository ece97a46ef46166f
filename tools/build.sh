# Sourced by the project's scripts: installs what is missing, prepares a quiet Wine (the build runs the
# sprite generator under it), then configures and builds everything.
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/.." && pwd)"
"$here/install-deps.sh"
source "$here/wine-env.sh"
cd "$root"
[ -f build/CMakeCache.txt ] || cmake --preset default >/dev/null
cmake --build --preset default
