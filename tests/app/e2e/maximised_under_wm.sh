#!/bin/bash
# Starts MireloArt from a copy of the program folder on an Xvfb server of
# 1600 x 1000 with a window manager (openbox) and checks that its main window
# comes up maximised: the window manager's maximised state, and about the whole
# screen (less the frame's title bar and borders).
#   maximised_under_wm.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
for tool in xvfb-run xwininfo xprop openbox; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/bin" "$work/bin"

cat > "$work/session.sh" <<'INNER'
set -euo pipefail
openbox >"$1/wm.log" 2>&1 &
wm=$!
for _ in $(seq 1 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done
cd "$1/bin"
MIRELO_HOME="$1/bin" ./MireloArt >"$1/program.log" 2>&1 &
pid=$!
window=""
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || { echo "MireloArt ended early"; cat "$1/program.log"; kill "$wm"; exit 1; }
  window=$(xwininfo -root -tree | grep '"Mirelo Art 1.44.138' | head -n 1 | awk '{print $1}' || true)
  [ -n "$window" ] && xwininfo -id "$window" | grep -q 'IsViewable' && break
  window=""
  sleep 0.1
done
[ -n "$window" ] || { echo "no main window"; kill "$pid" "$wm"; exit 1; }
# The state may follow the first map by a few round trips.
state=""
for _ in $(seq 1 50); do
  state=$(xprop -id "$window" _NET_WM_STATE)
  grep -q _NET_WM_STATE_MAXIMIZED_HORZ <<<"$state" && grep -q _NET_WM_STATE_MAXIMIZED_VERT <<<"$state" && break
  sleep 0.1
done
sleep 0.5
size=$(xwininfo -id "$window" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}')
kill "$pid" "$wm"
wait "$pid" 2>/dev/null || true
echo "$state"
echo "$size"
INNER

out=$(xvfb-run -a -s "-screen 0 1600x1000x24" bash "$work/session.sh" "$work")
state=$(tail -n 2 <<<"$out" | head -n 1)
read -r width height <<<"$(tail -n 1 <<<"$out")"
grep -q _NET_WM_STATE_MAXIMIZED_HORZ <<<"$state" && grep -q _NET_WM_STATE_MAXIMIZED_VERT <<<"$state" ||
  { echo "not maximised: $state ($width x $height)"; exit 1; }
[ "$width" -ge 1580 ] && [ "$height" -ge 940 ] || { echo "window $width x $height on 1600 x 1000"; exit 1; }
echo "main window maximised, $width x $height"
