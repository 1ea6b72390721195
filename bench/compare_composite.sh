#!/usr/bin/env bash
# Ten 4000 x 3000 layers with an alpha running 0 ... 255 across each row
# composited over an opaque background with libvips' "over" mode, one thread
# and its default threads, beside bench_compositor's ten Normal layers (one thread and
# default threads), in-process. Prints each time and the ratio ours / theirs at the
# same threads (below 1: ours is faster).
# Usage: compare_composite.sh <build folder>
set -u
build=${1:-build}
bench="$build/bench/bench_compositor"
[ -x "$bench" ] || { echo "compare_composite: $bench missing, skipped"; exit 0; }
vips=$(command -v vips) || { echo "compare_composite: libvips missing, skipped"; exit 0; }
convert=$(command -v convert) || { echo "compare_composite: ImageMagick missing, skipped"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$convert" -size 4000x3000 gradient:red-blue -attenuate 0.2 +noise Uniform \
    \( -size 3000x4000 gradient:white-black -rotate 90 \) -alpha off -compose CopyOpacity -composite \
    -depth 8 "PNG32:$work/layer.png" 2>/dev/null
"$vips" copy "$work/layer.png" "$work/layer.v"
"$vips" flatten "$work/layer.v" "$work/flat.v" --background "255 255 255"
"$vips" bandjoin_const "$work/flat.v" "$work/back.v" 255
images="$work/back.v"; modes=""
for _ in $(seq 10); do images="$images $work/layer.v"; modes="$modes 2"; done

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

ours=$("$bench" --benchmark_filter=TenLayersNormal --benchmark_format=csv --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true 2>/dev/null | awk -F, '/median/ { printf "%d", $3 }')
ours1=$(MIRELO_THREADS=1 "$bench" --benchmark_filter=TenLayersNormal --benchmark_format=csv 2>/dev/null |
    awk -F, '/TenLayersNormal/ { printf "%d", $3 }')
base1=$(VIPS_CONCURRENCY=1 best "$vips" copy "$work/layer.v" "$work/o.v")
base=$(best "$vips" copy "$work/layer.v" "$work/o.v")
v1=$(net "$(VIPS_CONCURRENCY=1 best "$vips" composite "$images" "$work/o.v" "${modes# }")" "$base1")
va=$(net "$(best "$vips" composite "$images" "$work/o.v" "${modes# }")" "$base")
printf '%-26s %8s %12s %6s %8s %12s %6s\n' case "ours 1" "vips 1 thr" ratio "ours all" "vips all" ratio
printf '%-26s %5s ms %9s ms %6.2f %5s ms %9s ms %6.2f\n' "ten layers, Normal/over" "$ours1" "$v1" \
    "$(echo "$ours1 / $v1" | bc -l)" "$ours" "$va" "$(echo "$ours / $va" | bc -l)"
