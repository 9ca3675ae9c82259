#!/usr/bin/env bash
# Opens Tavora.exe's wizard on the sample installation that tools/demo.sh laid out: the Wine
# prefix build/demo, the program folder C:\Planox\Program\. Arguments after the options go to
# Tavora.exe as they are (tools/wizard.sh /func save opens the save page first).
#
# With an X display (DISPLAY set) the wizard opens there, also while a Wine session of the prefix
# runs on a display of its own; the script says so once the window shows and waits until it
# closes. A display that does not answer is refused, with the reason. Without one it runs on a
# virtual display (Xvfb): the script saves a screenshot of it once it shows, says where, and
# waits until the wizard closes (or Ctrl-C, which ends it).
#
# usage: tools/wizard.sh [--screenshot FILE] [TAVORA-ARGUMENTS...]
#   --screenshot FILE   on a virtual display whatever DISPLAY says: save a screenshot of the
#                       wizard's first page to FILE, then end the wizard
# TAVORA_DEMO_PREFIX    the demo's prefix folder, when it is not build/demo
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TAVORA_BUILD:-$root/build}
prefix=${TAVORA_DEMO_PREFIX:-$build/demo}
screenshot=
if [ "${1:-}" = --screenshot ]; then
  screenshot=${2:?--screenshot needs a file}
  shift 2
  unset DISPLAY
fi

program=$prefix/wineprefix/drive_c/Planox/Program/Tavora.exe
[ -f "$program" ] || { echo "wizard: no sample installation in $prefix: run tools/demo.sh first" >&2; exit 1; }
# The program built last (32 or 64-bit), when it is newer than the sample's copy.
built=
for candidate in "$build"/win32/src/app/Tavora.exe "$build"/win64/src/app/Tavora.exe; do
  [ -f "$candidate" ] && { [ -z "$built" ] || [ "$candidate" -nt "$built" ]; } && built=$candidate
done
if [ -z "${TAVORA_DEMO_PREFIX:-}" ] && [ -n "$built" ] && [ "$built" -nt "$program" ]; then
  cp "$built" "$program"
  echo "wizard: the sample's Tavora.exe replaced by $built"
fi
run() { "$root/tools/wine/run" "$prefix" "$@"; }
# The id of the wizard's window on `display`, once it shows there; empty when it does not show
# while `pid` runs (20 s at most, times TAVORA_TIMEOUT_SCALE on a slower runtime).
wait_for_window() {  # display pid
  local shown=
  for _ in $(seq 1 $((200 * ${TAVORA_TIMEOUT_SCALE:-1}))); do
    shown=$(DISPLAY=$1 xwininfo -root -tree 2>/dev/null | awk '/PLANOX/ { print $1; exit }')
    [ -n "$shown" ] && break
    kill -0 "$2" 2>/dev/null || break
    sleep 0.1
  done
  echo "$shown"
}

if [ -n "${DISPLAY:-}" ]; then
  if ! xdpyinfo >/dev/null 2>&1; then
    echo "wizard: the X display $DISPLAY does not answer (is it running, and may this user open windows there?);" \
         "unset DISPLAY to use a virtual display" >&2
    exit 1
  fi
  session=$prefix/wine-session/display
  if [ -f "$session" ] && [ "$(cat "$session")" != "$DISPLAY" ]; then
    echo "wizard: a Wine session of the prefix runs on its own display $(cat "$session"); the wizard opens on $DISPLAY all the same"
  fi
  echo "wizard: Tavora.exe on display $DISPLAY (prefix $prefix, program folder C:\\Planox\\Program\\)"
  TAVORA_KEEP_DISPLAY=1 run 'C:\Planox\Program\Tavora.exe' "$@" &
  wizard=$!
  trap 'kill "$wizard" 2>/dev/null' INT TERM  # Ctrl-C ends the wizard too
  if [ -n "$(wait_for_window "$DISPLAY" "$wizard")" ]; then
    echo "wizard: its window is on display $DISPLAY; waiting until it closes"
  else
    echo "wizard: no window of Tavora.exe showed on display $DISPLAY" >&2
  fi
  code=0
  wait "$wizard" || code=$?
  echo "wizard: Tavora.exe ended with exit code $code"
  exit 0
fi

# No display: a session of the prefix's own, with Xvfb, stopped when the script ends.
trap '"$root/tools/wine/session" stop "$prefix" >/dev/null' EXIT
"$root/tools/wine/session" start "$prefix" >/dev/null
display=$(cat "$prefix/wine-session/display")
run 'C:\Planox\Program\Tavora.exe' "$@" 2>"$prefix/wizard.log" &
wizard=$!
shown=$(wait_for_window "$display" "$wizard")
if [ -z "$shown" ]; then
  code=0
  kill -0 "$wizard" 2>/dev/null && kill "$wizard" 2>/dev/null
  wait "$wizard" || code=$?
  echo "wizard: no window of Tavora.exe showed (exit code $code)" >&2
  exit 1
fi
sleep 0.5  # the page's controls are drawn after its window maps
file=${screenshot:-$prefix/wizard.png}
DISPLAY=$display import -window "$shown" "$file"
if [ -n "$screenshot" ]; then
  echo "wizard: screenshot $file"
  exit 0
fi
echo "wizard: no X display here; Tavora.exe runs on the virtual display $display (prefix $prefix)."
echo "wizard: a screenshot of it is $file; set DISPLAY and run this again to work the wizard yourself."
echo "wizard: waiting until it closes (Ctrl-C ends it)."
code=0
wait "$wizard" || code=$?
echo "wizard: Tavora.exe ended with exit code $code"
