# Sourced by the project's scripts: a quiet Wine with one persistent server for the whole run.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
if [ -z "${WINEPREFIX:-}" ]; then
  export WINEPREFIX="$HOME/.wine-velmora"
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "preparing the Wine prefix $WINEPREFIX" >&2
  wineboot -i >/dev/null 2>&1 </dev/null || true
fi
wineserver -p >/dev/null 2>&1 </dev/null || true
# Start Wine's own background processes now, detached from any pipe, so that a build step or test that
# runs a Windows program does not leave them holding its output open.
wine cmd /c exit >/dev/null 2>&1 </dev/null || true
trap 'wineserver -k 2>/dev/null || true' EXIT
