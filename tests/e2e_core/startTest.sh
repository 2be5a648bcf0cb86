#!/usr/bin/env bash
# Starts the real drozzle under the X server in $DISPLAY with a temporary per-user folder:
#   0. without a display it says so and ends at once, status 1, and writes nothing;
#   1. a first start finds the window "Drozzle_Shader (Version 0.1)", closes it as a window manager
#      would (or sees the program end by itself), checks exit code 0 and the written setup.xml;
#   2. a second start opens at the stored size (read back) and keeps a key it does not know;
#   3. damaged resolutions start at the default size and are written back sound;
#   4. signals and a destroyed window end the main loop cleanly;
#   5. a damaged file is reported on the console with the name of its kept copy, and a stale
#      temporary file of a killed write is removed;
#   6. a settings write that fails at the end is the console's last line and in the log.
set -uo pipefail
exe=$1
driver=$2
if [ -z "${DISPLAY:-}" ]; then
  echo "startTest: no X display; skipped"
  exit 77
fi
work=$(mktemp -d)
trap '[ -n "${KEEP_WORK:-}" ] || rm -rf "$work"' EXIT
# Every outside call has a limit that ends the test at once, naming the step (bounded.sh).
bounder="$(cd "$(dirname "$0")/../support" && pwd)/bounded.sh"
. "$bounder"
export BOUNDER="$bounder"
export XDG_DATA_HOME="$work/xdg"
folder="$XDG_DATA_HOME/VostrelGames/Drozzle/Drozzle"
settings="$folder/setup.xml"
title="Drozzle_Shader (Version 0.1)"
cd "$(dirname "$exe")"   # the folder that holds Drozzle.dat
failures=0
# Each start has a deadline of its own, far above its usual few seconds: 30 s times the load
# margin that the build hands down (DROZZLE_LOAD_MARGIN), so that it holds on a machine loaded
# several times over (a sanitizer build under load starts slowly).
startDeadline=$((30 * ${DROZZLE_LOAD_MARGIN:-4}))

fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Runs the program once; sets $size to the window size the driver saw.
start() {
  local label=$1
  size=""
  # The close comes a second after the first frame: these cases are about a program that has
  # started (closes during the start-up are the bare-server close test's).
  # The driver's own deadline, the check it runs and the close within the limit of the step.
  XWINDOW_DRIVER_READY="$work/$label.out" bounded -o "$work/$label.out" "$label: the run under the driver" 60 \
    "$driver" "$title" "$startDeadline" 1000 -- "$exe"
  local status=$?
  # A step of the check that ran out ends the test too.
  if grep -q '^FAIL: .* did not end within' "$work/$label.out"; then
    grep '^FAIL: .* did not end within' "$work/$label.out"
    exit 1
  fi
  size=$(sed -n 's/^window \([0-9]*x[0-9]*\)$/\1/p' "$work/$label.out" | head -n1)
  local how="ended by itself"
  grep -q '^closing$' "$work/$label.out" && how="closed by WM_DELETE_WINDOW"
  echo "startTest: $label: window ${size:-none}, $how, status $status"
  if [ "$status" -ne 0 ] || [ -z "$size" ]; then
    fail "$label: status $status, window '${size}'"
    sed -e 's/^/    /' "$work/$label.out" | tail -n 40
  fi
}

# The settings as UTF-8 text (the engine writes wide characters, UTF-32 here).
settingsText() { iconv -f UTF-32LE -t UTF-8 "$settings" 2>/dev/null | tr -d '\r\357\273\277'; }

storedSize() {
  settingsText | sed -n 's/.*<dimension2d name="resolution" value="\([0-9]*\), \([0-9]*\)".*/\1x\2/p' | head -n1
}

writeSettings() {
  mkdir -p "$folder"
  { echo '<?xml version="1.0"?>'; echo '<Drozzle_Shader>'; cat; echo '</Drozzle_Shader>'; } >"$settings"
}

# 0. Without any X display the window cannot open: the program says so and ends at once with
#    status 1, before any set-up step, and writes no settings.
bounded -o "$work/nodisplay.out" "the start without a display" 15 env -u DISPLAY "$exe"
status=$?
echo "startTest: nodisplay: status $status"
[ "$status" -eq 1 ] || { fail "nodisplay: status $status"; tail -n 20 "$work/nodisplay.out"; }
grep -q "the window cannot be opened" "$work/nodisplay.out" || fail "nodisplay: no plain message"
[ ! -e "$settings" ] || fail "nodisplay: setup.xml written without a window"

# 1. First start: no settings yet. While the window is open, xdotool finds it by its title too.
export XWINDOW_DRIVER_CHECK='"$BOUNDER" "xdotool search" 10 xdotool search --name "^Drozzle_Shader \(Version 0\.1\)$" | grep -qx "$WINDOW_ID"'
start first
unset XWINDOW_DRIVER_CHECK
grep -q '^check status 0$' "$work/first.out" || fail "first: xdotool did not find the window by its title"
[ -f "$settings" ] || fail "first: no setup.xml in $folder"
first_size=$size
[ "$(storedSize)" = "$first_size" ] || fail "first: stored resolution '$(storedSize)' is not the window size '$first_size'"
settingsText | grep -q '<bool name="fullscreen" value="false"' || fail "first: no fullscreen key"
# A plain start and close logs no X error (the log display would show it to the player).
if grep -q "X error" "$work/first.out"; then
  fail "first: X error in the log: $(grep "X error" "$work/first.out" | head -n 3)"
fi

# The shadow renderer and the game's set-up of it wait for the first frame, in this order (the
# menu is drawn by the engine's renderer; the game's scene goes to the renderer made then).
order=$(grep -o -e 'CMainClass: the first frame is on the screen' -e 'CMainClass: after the first frame: [A-Za-z]*' \
  "$work/first.out" | sed 's/^CMainClass: //' | paste -sd '|')
[ "$order" = "the first frame is on the screen|after the first frame: initSceneRenderer|after the first frame: setUpGameRenderer" ] ||
  fail "first: the set-up after the first frame: '$order'"

# 2. Second start reads the stored size back; a key of another part survives.
writeSettings <<'XML'
<dimension2d name="resolution" value="720, 400" />
<bool name="fullscreen" value="false" />
<float name="shader_cascade0" value="75.000000" />
XML
# The picture fills the window: its bottom right corner is not the black of an undrawn area. The
# first frames may still be on their way: the corner is read again until it is drawn, for 15 s
# times the load margin.
export XWINDOW_DRIVER_CHECK='command -v import >/dev/null || exit 0; end=$(($(date +%s) + 15 * ${DROZZLE_LOAD_MARGIN:-4}));
  while :; do px=$("$BOUNDER" "import of the window" 10 import -window "$WINDOW_ID" png:- |
      "$BOUNDER" "convert of the window'"'"'s picture" 10 convert png:- -format "%[pixel:p{710,390}]" info:);
    [ "$px" != "srgb(0,0,0)" ] && [ "$px" != "black" ] && [ -n "$px" ] && { echo "corner $px"; exit 0; };
    [ "$(date +%s)" -lt "$end" ] || { echo "corner $px: timed out after $((15 * ${DROZZLE_LOAD_MARGIN:-4})) s waiting for the first frame"; exit 1; };
    sleep 0.2; done'
start second
unset XWINDOW_DRIVER_CHECK
grep -q '^check status 0$' "$work/second.out" || fail "second: the picture does not fill the window ($(grep corner "$work/second.out"))"
[ "$size" = "720x400" ] || fail "second: window '$size', expected the stored 720x400"
[ "$(storedSize)" = "720x400" ] || fail "second: stored resolution '$(storedSize)'"
settingsText | grep -q '<float name="shader_cascade0" value="75' || fail "second: shader_cascade0 was lost"

# 3. Damaged resolutions: the default size, and the file is sound again afterwards.
i=0
for damaged in '<dimension2d name="resolution" value="0, 0" />' \
               '<dimension2d name="resolution" value="broken" />' \
               '<string name="resolution" value="1024x768" />'; do
  i=$((i + 1))
  echo "$damaged" | writeSettings
  start "damaged$i"
  [ "$size" = "$first_size" ] || fail "damaged$i ($damaged): window '$size', expected the default $first_size"
  [ "$(storedSize)" = "$first_size" ] || fail "damaged$i: stored resolution '$(storedSize)'"
done

# 4. SIGTERM, SIGINT, SIGHUP (the terminal that started it closed) and the window destroyed from
#    outside end the main loop cleanly: status 0 and the settings of the session written.
for way in sigterm sigint sighup destroy; do
  rm -f "$settings"
  # The window is destroyed on a still screen, where no drawing would fail on it (the frame
  # pacing's line, a debug line).
  if [ "$way" = destroy ]; then
    export XWINDOW_DRIVER_READY_TEXT="CMainClass: still, frames drawn" DROZZLE_LOG_LEVEL=debug
  fi
  export XWINDOW_DRIVER_CLOSE=$way; start "$way"; unset XWINDOW_DRIVER_CLOSE XWINDOW_DRIVER_READY_TEXT DROZZLE_LOG_LEVEL
  [ -f "$settings" ] || fail "$way: no setup.xml written"
  if [ "$way" = destroy ]; then why="the window is gone"; else why="termination signal"; fi
  grep -q "$why" "$work/$way.out" || fail "$way: the main loop did not end on it"
  n=$(grep -c "X error" "$work/$way.out")
  [ "$n" -le 5 ] || fail "$way: $n X errors printed"
done

# 5. A damaged file is kept aside and the player reads why on the console (the warning comes
#    before the window's logger exists); a temporary file that a killed write left (older than
#    the start) is removed, a file that only looks alike is kept.
printf '<?xml version="1.0"?>\n<Drozzle_Shader>\n<str' >"$settings"
rm -f "$settings.bad"
echo partial >"$settings.vouJSy"
echo other >"$settings.vouJS"
touch -d '1 hour ago' "$settings.vouJSy" "$settings.vouJS"
start damagedFile
grep -qF "\"$settings\" is damaged and is not used; it is kept as \"$settings.bad\"" "$work/damagedFile.out" ||
  fail "damagedFile: no warning naming $settings.bad on the console"
[ -f "$settings.bad" ] || fail "damagedFile: no $settings.bad"
[ ! -e "$settings.vouJSy" ] || fail "damagedFile: the stale temporary file is still there"
[ -e "$settings.vouJS" ] || fail "damagedFile: a file that is no temporary file of ours was removed"
grep -qF "Removed \"$settings.vouJSy\"" "$work/damagedFile.out" || fail "damagedFile: the removal is not logged"

# 6. A write that fails at the end (the folder turned into a plain file while the window was
#    open): the program still ends with status 0, the failure is the console's last line (after
#    the device's closing lines), and it went through the log list as well.
rm -rf "$folder.away"
export XWINDOW_DRIVER_CHECK="mv '$folder' '$folder.away' && touch '$folder'"
start writeFails
unset XWINDOW_DRIVER_CHECK
grep -q '^check status 0$' "$work/writeFails.out" || fail "writeFails: the folder could not be replaced"
last=$(grep -vE '^(window [0-9]+x[0-9]+|closing|check status -?[0-9]+|exit after close .*|exit -?[0-9]+|ended by itself)$' \
  "$work/writeFails.out" | tail -n 1)
case "$last" in
  *"Could not write \"$settings\""*) ;;
  *) fail "writeFails: the console's last line is '$last', not the failed write" ;;
esac
[ "$(grep -c "Could not write \"$settings\"" "$work/writeFails.out")" -ge 2 ] ||
  fail "writeFails: the failure was not logged before the end (only the last line names it)"
rm -f "$folder"
mv "$folder.away" "$folder"

if [ "$failures" -ne 0 ]; then
  echo "startTest: $failures failure(s)"
  exit 1
fi
echo "startTest: all starts passed"
