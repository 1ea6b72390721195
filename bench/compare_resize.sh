#!/usr/bin/env bash
# Filtered resampling beside ImageMagick (one thread) and libvips on the same
# sizes as bench_surface_resize: 6000 x 4000 -> 1500 x 1000 and 1000 x 750 ->
# 4000 x 3000 with Lanczos-3, bicubic (Mitchell) and bilinear. Prints ours at the
# default threads and at one thread (MIRELO_THREADS=1) and each ratio ours / theirs
# at the same threads (below 1: ours is faster).
# Usage: compare_resize.sh <build folder>
set -u
build=${1:-build}
bench="$build/bench/bench_surface_resize"
[ -x "$bench" ] || { echo "compare_resize: $bench missing, skipped"; exit 0; }
convert=$(command -v convert) || { echo "compare_resize: ImageMagick missing, skipped"; exit 0; }
[ -x /usr/bin/convert ] && convert=/usr/bin/convert
vips=$(command -v vips || true)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$convert" -size 6000x4000 gradient:red-blue -attenuate 0.2 +noise Uniform -depth 8 "$work/big.ppm" 2>/dev/null
"$convert" -size 1000x750 gradient:red-blue -attenuate 0.2 +noise Uniform -depth 8 "$work/small.ppm" 2>/dev/null
"$convert" "$work/big.ppm" "$work/big.mpc"
"$convert" "$work/small.ppm" "$work/small.mpc"
if [ -n "$vips" ]; then
    "$vips" copy "$work/big.ppm" "$work/big.v"
    "$vips" copy "$work/small.ppm" "$work/small.v"
fi

# Best of three wall-clock runs, in milliseconds.
best() {
    local b=0 s e ms
    for _ in 1 2 3; do
        s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N)
        ms=$(((e - s) / 1000000))
        if [ "$b" = 0 ] || [ "$ms" -lt "$b" ]; then b=$ms; fi
    done
    echo "$b"
}
net() { local v=$(($1 - $2)); [ "$v" -lt 1 ] && v=1; echo "$v"; }

ours_csv=$("$bench" --benchmark_format=csv --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null)
ours() { echo "$ours_csv" | awk -F, -v n="$1" -v k="$2" 'index($1, n "/" k "/") && /median/ { printf "%d", $3 }'; }
ours1_csv=$(MIRELO_THREADS=1 "$bench" --benchmark_format=csv --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null)
ours1() { echo "$ours1_csv" | awk -F, -v n="$1" -v k="$2" 'index($1, n "/" k "/") && /median/ { printf "%d", $3 }'; }

im_base_big=$(best "$convert" -limit thread 1 "$work/big.mpc" null:)
im_base_small=$(best "$convert" -limit thread 1 "$work/small.mpc" null:)
if [ -n "$vips" ]; then
    v1_base_big=$(VIPS_CONCURRENCY=1 best "$vips" copy "$work/big.v" "$work/o.v")
    v1_base_small=$(VIPS_CONCURRENCY=1 best "$vips" copy "$work/small.v" "$work/o.v")
fi

printf '%-34s %8s %8s %10s %6s %10s %6s %10s %6s\n' case "ours all" "ours 1" "IM 1 thr" ratio "vips 1 thr" ratio "vips all" ratio
for job in "Shrink6000x4000To1500x1000 big 1500x1000 0.25" "Enlarge1000x750To4000x3000 small 4000x3000 4"; do
    set -- $job
    name=$1 img=$2 size=$3 scale=$4
    for k in "7 Lanczos lanczos3" "3 Mitchell mitchell" "4 Triangle linear"; do
        set -- $k
        kind=$1 imf=$2 vk=$3
        o=$(ours "BM_$name" "$kind")
        o1=$(ours1 "BM_$name" "$kind")
        base=$([ "$img" = big ] && echo "$im_base_big" || echo "$im_base_small")
        im=$(net "$(best "$convert" -limit thread 1 "$work/$img.mpc" -filter "$imf" -resize "$size!" null:)" "$base")
        line=$(printf '%-34s %5s ms %5s ms %7s ms %6.2f' "$name/$imf" "$o" "$o1" "$im" "$(echo "$o1 / $im" | bc -l)")
        if [ -n "$vips" ]; then
            vb=$([ "$img" = big ] && echo "$v1_base_big" || echo "$v1_base_small")
            v1=$(net "$(VIPS_CONCURRENCY=1 best "$vips" resize "$work/$img.v" "$work/o.v" "$scale" --kernel "$vk")" "$vb")
            va=$(net "$(best "$vips" resize "$work/$img.v" "$work/o.v" "$scale" --kernel "$vk")" "$vb")
            line+=$(printf ' %7s ms %6.2f %7s ms %6.2f' "$v1" "$(echo "$o1 / $v1" | bc -l)" "$va" "$(echo "$o / $va" | bc -l)")
        fi
        echo "$line"
    done
done
