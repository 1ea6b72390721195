#!/bin/bash
# Quality rotation by 30 degrees of a 6000 x 4000 picture beside ImageMagick's
# -rotate 30 on one thread. Usage: compare_rotate.sh <build folder>
build=${1:-build}
convert=$(command -v magick || command -v convert) || { echo "ImageMagick missing: skipped"; exit 0; }
[ -x /usr/bin/convert ] && convert=/usr/bin/convert
bench="$build/bench/bench_surface_rotate"
[ -x "$bench" ] || { echo "$bench missing"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$convert" -size 6000x4000 gradient:red-blue -depth 8 "$work/in.mpc"
ms() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N); echo $(((e - s) / 1000000)); }
read_ms=$(ms "$convert" -limit thread 1 "$work/in.mpc" null:)
rot_ms=$(ms "$convert" -limit thread 1 "$work/in.mpc" -background none -rotate 30 null:)
ours=$("$bench" --benchmark_filter=BM_RotateQuality30 --benchmark_format=csv 2>/dev/null | awk -F, '/BM_RotateQuality30/ {printf "%d", $3}')
echo "rotate 30 degrees, 6000 x 4000, one thread"
echo "  ImageMagick -rotate 30: $((rot_ms - read_ms)) ms (whole run $rot_ms ms, of which reading $read_ms ms)"
echo "  CSurfaceRotate quality: ${ours} ms"
