#!/bin/bash
# Starts MireloPosterMaker from a copy of the program folder on a fresh Xvfb
# server, the way `make run-poster` starts it, waits for its main window with
# the caption and version and stops the program.
#   run_under_xvfb.sh BUILD_DIR
set -euo pipefail
build=$(cd "${1:?build folder}" && pwd)
for tool in xvfb-run xwininfo; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 77; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$build/bin" "$work/bin"
mkdir -m 700 "$work/run"

cat > "$work/session.sh" <<'INNER'
set -euo pipefail
cd "$1/bin"
XDG_RUNTIME_DIR="$1/run" MIRELO_HOME="$1/bin" ./MireloPosterMaker >"$1/program.log" 2>&1 &
pid=$!
for _ in $(seq 1 300); do
  kill -0 "$pid" 2>/dev/null || { echo "MireloPosterMaker ended early"; cat "$1/program.log"; exit 1; }
  line=$(xwininfo -root -tree | grep '"Mirelo Poster Maker  v.1.50.00' | head -n 1 || true)
  if [ -n "$line" ]; then
    window=$(awk '{print $1}' <<<"$line")
    if xwininfo -id "$window" | grep -q 'IsViewable'; then
      xwininfo -id "$window" | awk '/^  Width:/ {w=$2} /^  Height:/ {h=$2} END {print w, h}'
      kill "$pid"
      wait "$pid" 2>/dev/null || true
      exit 0
    fi
  fi
  sleep 0.1
done
echo "no poster window"
kill "$pid"
exit 1
INNER

size=$(xvfb-run -a -s "-screen 0 1280x800x24" bash "$work/session.sh" "$work" | tail -n 1)
read -r width height <<<"$size"
[ "${width:-0}" -ge 400 ] && [ "${height:-0}" -ge 300 ] || { echo "window ${size}"; exit 1; }
echo "poster window $width x $height shown"
