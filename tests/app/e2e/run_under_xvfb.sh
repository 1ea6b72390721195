#!/bin/bash
# Starts MireloArt from a copy of the program folder on a fresh Xvfb server, the
# way `make run` starts it, waits for its main window, checks the window as the
# X server shows it and stops the program.
#   run_under_xvfb.sh BUILD_DIR [PICTURE]   (PICTURE: where to keep the grab)
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
picture=${2:-}
for tool in xvfb-run xwininfo import convert; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/bin" "$work/bin"

cat > "$work/session.sh" <<'INNER'
set -euo pipefail
cd "$1/bin"
MIRELO_HOME="$1/bin" ./MireloArt >"$1/program.log" 2>&1 &
pid=$!
window=""
for _ in $(seq 1 600); do
  kill -0 "$pid" 2>/dev/null || { echo "MireloArt ended early"; cat "$1/program.log"; exit 1; }
  line=$(xwininfo -root -tree | grep '"Mirelo Art 1.44.138' | head -n 1 || true)
  if [ -n "$line" ]; then
    window=$(awk '{print $1}' <<<"$line")
    xwininfo -id "$window" | grep -q 'IsViewable' && break
  fi
  sleep 0.1
done
[ -n "$window" ] || { echo "no main window"; kill "$pid"; exit 1; }
size_of() { xwininfo -id "$window" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}'; }
# The window may still be growing to its first layout: grab once its size holds
# across the grab.
for _ in $(seq 1 50); do
  before=$(size_of)
  sleep 0.2
  [ "$(size_of)" = "$before" ] || continue
  import -window "$window" "$1/window.png"
  [ "$(size_of)" = "$before" ] && [ "$(identify -format '%w %h' "$1/window.png")" = "$before" ] && break
done
read -r width height <<<"$before"
# The program's windows above the main one (the splash, then the start wizard)
# cover part of it: keep their rectangles, inside the main window, to leave out.
: >"$1/covered"
origin=$(xwininfo -id "$window" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4} END {print x, y}')
read -r ox oy <<<"$origin"
while read -r id geometry; do
  [ "$id" = "$window" ] && break
  xwininfo -id "$id" | grep -q 'IsViewable' || continue
  read -r w h x y <<<"$(sed -E 's/^([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$/\1 \2 \3 \4/' <<<"$geometry")"
  echo "$((x - ox)),$((y - oy)) $((x - ox + w - 1)),$((y - oy + h - 1))" >>"$1/covered"
done < <(xwininfo -root -children | grep -E '^ +0x[0-9a-f]+ ' | grep '("MireloArt"' |
         sed -E 's/^ +(0x[0-9a-f]+) .* ([0-9]+x[0-9]+[+-][0-9]+[+-][0-9]+) +[+-][0-9]+[+-][0-9]+$/\1 \2/')
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "$width $height"
INNER

size=$(xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/session.sh" "$work" | tail -n 1)
read -r width height <<<"$size"
# The window is the program's main window: a usable size, a picture with detail
# (menu bar, panels) and its start view, the file browser, with the white of its
# folder tree and thumbnail list.
[ "$width" -ge 800 ] && [ "$height" -ge 600 ] || { echo "window $width x $height"; exit 1; }
shown=$(identify -format '%w %h' "$work/window.png")
[ "$shown" = "$width $height" ] || { echo "grab $shown, window $width x $height"; exit 1; }
spread=$(convert "$work/window.png" -colorspace gray -format '%[fx:standard_deviation*255]' info:)
awk -v s="$spread" 'BEGIN { exit !(s > 4) }' || { echo "flat window (deviation $spread)"; exit 1; }
# The browser's white tree and thumbnail list in the part no other window of the
# program covers (the splash hides much of a window that is not maximised).
draw=()
while read -r from to; do draw+=(-draw "rectangle $from $to"); done <"$work/covered"
convert "$work/window.png" -fill 'rgb(255,0,255)' "${draw[@]}" "$work/shown.png"
white=$(convert "$work/shown.png" -fill black +opaque 'rgb(255,255,255)' -fill white -opaque 'rgb(255,255,255)' \
  -format '%[fx:mean]' info:)
open=$(convert "$work/shown.png" -fill white +opaque 'rgb(255,0,255)' -fill black -opaque 'rgb(255,0,255)' \
  -format '%[fx:mean]' info:)
awk -v g="$white" -v o="$open" 'BEGIN { exit !(o > 0.25 && g / o > 0.1) }' ||
  { echo "no browser (white share $white of $open uncovered)"; exit 1; }
[ -z "$picture" ] || cp "$work/window.png" "$picture"
echo "main window $width x $height shown"
