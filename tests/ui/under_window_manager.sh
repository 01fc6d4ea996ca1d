#!/usr/bin/env bash
# Runs a window test on a desktop of its own, as a user's has it: a virtual
# display of 1280x800 (Xvfb, on the first free display number) with the
# openbox window manager, so that real clicks and keys sent by xdotool go
# where the window manager has put the windows. Exits 77 (skipped) when
# Xvfb, openbox or xdotool is not installed.
# Usage: under_window_manager.sh test-program [arguments...]
set -euo pipefail
for tool in Xvfb openbox xdotool xprop; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed: skipped" >&2; exit 77; }
done

work=$(mktemp -d)
xvfb=; wm=
trap 'kill $wm $xvfb 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
# Xvfb writes the display number it took once it is ready for clients.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do
  [[ -s "$work/display" ]] && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.1
done
[[ -s "$work/display" ]] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n 1 "$work/display")"

HOME="$work" openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
# The window manager is managing once it names itself on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' || { cat "$work/openbox.log" >&2; exit 1; }

# On a display, Qt reaches for the session bus, and libdbus keeps a buffer
# of its own to the end: not ours to free, so not counted as a leak.
echo "leak:libdbus-1.so" >"$work/lsan.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/lsan.supp"
QT_QPA_PLATFORM=xcb "$@"
