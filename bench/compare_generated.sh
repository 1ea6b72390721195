#!/usr/bin/env bash
# "commandGradientDraw" of a 4000 x 3000 layer (linear, circle, cylinder) beside
# ImageMagick's single-thread gradient: and radial-gradient: of that size, less
# the time ImageMagick takes for a plain canvas of that size. Prints each time
# and the ratio ours / theirs (below 1: ours is faster).
# Usage: compare_generated.sh <build folder>
set -u
build=${1:-build}
bench="$build/bench/bench_generated_layers"
[ -x "$bench" ] || { echo "compare_generated: $bench missing, skipped"; exit 0; }
convert=$(command -v convert) || { echo "compare_generated: ImageMagick missing, skipped"; exit 0; }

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

csv=$("$bench" --benchmark_filter=commandGradientDraw --benchmark_format=csv --benchmark_repetitions=3 \
    --benchmark_report_aggregates_only=true 2>/dev/null)
ours() { echo "$csv" | awk -F, -v n="$1" '$1 ~ "commandGradientDraw/" n "/real_time_median" { printf "%d", $3 }'; }
base=$(best "$convert" -limit thread 1 -size 4000x3000 xc:blue null:)
linear=$(net "$(best "$convert" -limit thread 1 -size 4000x3000 gradient:blue-white null:)" "$base")
radial=$(net "$(best "$convert" -limit thread 1 -size 4000x3000 radial-gradient:blue-white null:)" "$base")
printf '%-22s %8s %16s %6s\n' case ours "ImageMagick 1 thr" ratio
for row in "linear 1 $linear gradient:" "circle 3 $radial radial-gradient:" "cylinder 5 $linear gradient:"; do
    set -- $row
    o=$(ours "$2")
    [ -n "$o" ] || o=0
    printf '%-22s %5s ms %10s ms %-7s %6.2f\n' "$1" "$o" "$3" "($4)" "$(echo "$o / $3" | bc -l)"
done
