#!/bin/bash
# Quality rotation by 30 degrees of a 6000 x 4000 picture beside ImageMagick's
# -rotate 30 on one thread and libvips' rotate (one thread and all), with the
# peak memory of each run (/usr/bin/time -v). "ours" runs at the default
# threads, "ours 1" with MIRELO_THREADS=1. Usage: compare_rotate.sh <build folder>
build=${1:-build}
convert=$(command -v magick || command -v convert) || { echo "ImageMagick missing: skipped"; exit 0; }
[ -x /usr/bin/convert ] && convert=/usr/bin/convert
vips=$(command -v vips || true)
bench="$build/bench/bench_surface_rotate"
[ -x "$bench" ] || { echo "$bench missing"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$convert" -size 6000x4000 gradient:red-blue -depth 8 "$work/in.mpc"
ms() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N); echo $(((e - s) / 1000000)); }
# Peak resident memory of a run in MiB, or "-" without /usr/bin/time.
peak() {
    [ -x /usr/bin/time ] || { echo -; return; }
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ { printf "%d", $2 / 1024 }'
}
read_ms=$(ms "$convert" -limit thread 1 "$work/in.mpc" null:)
rot_ms=$(ms "$convert" -limit thread 1 "$work/in.mpc" -background none -rotate 30 null:)
run=("$bench" --benchmark_filter=BM_RotateQuality30 --benchmark_format=csv)
ours=$("${run[@]}" 2>/dev/null | awk -F, '/BM_RotateQuality30/ {printf "%d", $3}')
ours1=$(MIRELO_THREADS=1 "${run[@]}" 2>/dev/null | awk -F, '/BM_RotateQuality30/ {printf "%d", $3}')
echo "rotate 30 degrees, 6000 x 4000"
echo "  ImageMagick -rotate 30, one thread: $((rot_ms - read_ms)) ms (whole run $rot_ms ms, of which reading $read_ms ms)"
echo "  CSurfaceRotate quality: ${ours} ms, one thread ${ours1} ms"
echo "  peak memory, ours (source included): $(peak "$bench" --benchmark_filter=BM_RotateQuality30 --benchmark_min_time=0.001) MiB"
# The source (6000 x 4000) and the result (7196 x 6464) alone hold 269 MiB.
echo "  of which source and result: $(((6000 * 4000 + 7196 * 6464) * 4 / 1048576)) MiB"
if [ -n "$vips" ]; then
    "$convert" "$work/in.mpc" "$work/in.ppm"
    "$vips" copy "$work/in.ppm" "$work/in.v"
    base=$(ms "$vips" copy "$work/in.v" "$work/o.v")
    v1=$(($(VIPS_CONCURRENCY=1 ms "$vips" rotate "$work/in.v" "$work/o.v" 30) - base))
    va=$(($(ms "$vips" rotate "$work/in.v" "$work/o.v" 30) - base))
    echo "  vips rotate 30: one thread $v1 ms (ratio $(echo "$ours1 / $v1" | bc -l | cut -c1-5)), all threads $va ms (ratio $(echo "$ours / $va" | bc -l | cut -c1-5))"
    echo "  peak memory, vips: $(peak "$vips" rotate "$work/in.v" "$work/o.v" 30) MiB"
fi
