#!/usr/bin/env bash
# tools/wizard.sh opens the wizard on the display it is given, also while a Wine session of the
# prefix runs on a virtual display of its own; a display that does not answer is refused, with
# the reason. Needs the demo's sample installation (TAVORA_DEMO_PREFIX).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
prefix=${TAVORA_DEMO_PREFIX:?the demo prefix}
work=$(mktemp -d)
xvfb=
wizard=
cleanup() {
  if [ -n "$wizard" ]; then kill "$wizard" 2>/dev/null || true; fi
  "$root/tools/wine/session" stop "$prefix" >/dev/null 2>&1 || true
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# Bounds for a slower runtime (the 32-bit guest) are this many times longer.
scale=${TAVORA_TIMEOUT_SCALE:-1}
fail() { echo "wizard_display_test: $*" >&2; [ -f "$work/wizard.log" ] && cat "$work/wizard.log" >&2; exit 1; }

# The user's display: an Xvfb of the test's own, on a number no session takes (they take 90-140).
for n in $(seq 160 199); do
  [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] && continue
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp </dev/null >"$work/xvfb.log" 2>&1 &
  xvfb=$!
  for _ in $(seq 1 $((100 * scale))); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.05; done
  if [ "$(tr -d ' ' <"/tmp/.X$n-lock" 2>/dev/null)" = "$xvfb" ]; then user_display=":$n"; break; fi
  kill "$xvfb" 2>/dev/null || true
  xvfb=
done
[ -n "${user_display:-}" ] || fail "no X display could be started"

# The prefix's own session, on its own display, as a test run or the demo leaves it.
"$root/tools/wine/session" start "$prefix" >/dev/null
session_display=$(cat "$prefix/wine-session/display")
[ "$session_display" != "$user_display" ] || fail "the session took the user's display"

DISPLAY=$user_display "$root/tools/wizard.sh" >"$work/wizard.log" 2>&1 &
wizard=$!
shown=
for _ in $(seq 1 $((300 * scale))); do
  shown=$(DISPLAY=$user_display xwininfo -root -tree 2>/dev/null | awk '/PLANOX/ { print $1; exit }')
  [ -n "$shown" ] && break
  kill -0 "$wizard" 2>/dev/null || fail "tools/wizard.sh ended before its window showed"
  sleep 0.1
done
[ -n "$shown" ] || fail "no wizard window on the display given, $user_display"
if DISPLAY=$session_display xwininfo -root -tree 2>/dev/null | grep -q PLANOX; then
  fail "a wizard window on the session's display $session_display"
fi
for _ in $(seq 1 $((100 * scale))); do grep -q "its window is on display $user_display" "$work/wizard.log" && break; sleep 0.1; done
grep -q "its window is on display $user_display" "$work/wizard.log" || fail "the script did not say where the window is"
"$root/tools/wine/run" "$prefix" taskkill /im Tavora.exe /f >/dev/null 2>&1 || true
wait "$wizard" || true
wizard=

# A display that does not answer: refused, with the reason, and no window anywhere.
code=0
DISPLAY=:1999 "$root/tools/wizard.sh" >"$work/refused.log" 2>&1 || code=$?
[ "$code" = 1 ] || fail "a display that does not answer ended with $code"
grep -q "the X display :1999 does not answer" "$work/refused.log" || fail "no reason given: $(cat "$work/refused.log")"
echo "wizard_display_test: the wizard opened on $user_display beside the session's $session_display; :1999 refused"
