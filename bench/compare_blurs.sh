#!/usr/bin/env bash
# The Gaussian blur at five slider values, the box average (id 600), sharpen
# (400), emboss (300) and Sobel on 6000 x 4000 beside ImageMagick on one thread
# and libvips (one thread and its default threads), in-process times (reading
# subtracted for the others). "ours all" runs at the default threads, "ours 1"
# with MIRELO_THREADS=1; each ratio divides ours by the peer at the same threads
# (below 1: ours is faster).
# Usage: compare_blurs.sh <build folder>
set -u
build=${1:-build}
bench="$build/bench/bench_blur_filters"
[ -x "$bench" ] || { echo "compare_blurs: $bench missing, skipped"; exit 0; }
convert=$(command -v convert) || { echo "compare_blurs: ImageMagick missing, skipped"; exit 0; }
[ -x /usr/bin/convert ] && convert=/usr/bin/convert
vips=$(command -v vips || true)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$convert" -size 6000x4000 gradient:red-blue -attenuate 0.2 +noise Uniform -depth 8 "$work/in.ppm" 2>/dev/null
"$convert" "$work/in.ppm" "$work/in.mpc"
[ -n "$vips" ] && "$vips" copy "$work/in.ppm" "$work/in.v"

best() {
    local b=0 s e ms
    for _ in 1 2 3; do
        s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N)
        ms=$(((e - s) / 1000000))
        if [ "$b" = 0 ] || [ "$ms" -lt "$b" ]; then b=$ms; fi
    done
    echo "$b"
}
once() {
    local s e
    s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N)
    echo $(((e - s) / 1000000))
}
net() { local v=$(($1 - $2)); [ "$v" -lt 1 ] && v=1; echo "$v"; }
ratio() { echo "$1 / $2" | bc -l; }

ours_csv=$("$bench" --benchmark_format=csv 2>/dev/null)
ours() { echo "$ours_csv" | awk -F, -v n="BM_Filter/$1/$2/" 'index($1, n) { printf "%d", $3 }'; }
ours1_csv=$(MIRELO_THREADS=1 "$bench" --benchmark_format=csv 2>/dev/null)
ours1() { echo "$ours1_csv" | awk -F, -v n="BM_Filter/$1/$2/" 'index($1, n) { printf "%d", $3 }'; }

im_base=$(best "$convert" -limit thread 1 "$work/in.mpc" null:)
if [ -n "$vips" ]; then
    v1_base=$(VIPS_CONCURRENCY=1 best "$vips" copy "$work/in.v" "$work/o.v")
fi
printf '%-30s %8s %9s %10s %6s %10s %6s %10s %6s\n' case "ours all" "ours 1" "IM 1 thr" ratio "vips 1 thr" ratio "vips all" ratio
# Slider value -> the kernel's standard deviation |value / 20| + 0.25.
for v in 10 50 95 200 395; do
    sd=$(echo "$v / 20 + 0.25" | bc -l | sed 's/0*$//')
    o=$(ours 601 "$v")
    o1=$(ours1 601 "$v")
    line=$(printf '%-30s %6s ms %6s ms' "gaussian value $v (sd $sd)" "$o" "$o1")
    # ImageMagick's -gaussian-blur is a 2-D kernel: one run is long enough, and
    # the standard deviations 5 and 20 (values 95, 395) are left to libvips.
    if [ "$v" = 95 ] || [ "$v" = 395 ]; then
        line+=$(printf ' %10s %6s' - -)
    else
        im=$(net "$(once "$convert" -limit thread 1 "$work/in.mpc" -gaussian-blur "0x$sd" null:)" "$im_base")
        line+=$(printf ' %7s ms %6.2f' "$im" "$(ratio "$o1" "$im")")
    fi
    if [ -n "$vips" ]; then
        v1=$(net "$(VIPS_CONCURRENCY=1 best "$vips" gaussblur "$work/in.v" "$work/o.v" "$sd")" "$v1_base")
        va=$(net "$(best "$vips" gaussblur "$work/in.v" "$work/o.v" "$sd")" "$v1_base")
        line+=$(printf ' %7s ms %6.2f %7s ms %6.2f' "$v1" "$(ratio "$o1" "$v1")" "$va" "$(ratio "$o" "$va")")
    fi
    echo "$line"
done
# A 3 x 3 or 4 x 4 matrix file for vips conv: width height scale offset, then the rows.
matrix() { printf '%s\n' "$@" > "$work/m.mat"; echo "$work/m.mat"; }
# case, id, value, ImageMagick arguments (or -), vips arguments after "in out" (or -)
compare() {
    local name=$1 id=$2 v=$3 imargs=$4 vargs=$5 o o1 im line v1 va
    o=$(ours "$id" "$v")
    o1=$(ours1 "$id" "$v")
    line=$(printf '%-30s %6s ms %6s ms' "$name" "$o" "$o1")
    if [ "$imargs" != - ]; then
        im=$(net "$(best "$convert" -limit thread 1 "$work/in.mpc" $imargs null:)" "$im_base")
        line+=$(printf ' %7s ms %6.2f' "$im" "$(ratio "$o1" "$im")")
    else
        line+=$(printf ' %10s %6s' - -)
    fi
    if [ -n "$vips" ] && [ "$vargs" != - ]; then
        set -- $vargs
        local op=$1
        shift
        v1=$(net "$(VIPS_CONCURRENCY=1 best "$vips" "$op" "$work/in.v" "$work/o.v" "$@")" "$v1_base")
        va=$(net "$(best "$vips" "$op" "$work/in.v" "$work/o.v" "$@")" "$v1_base")
        line+=$(printf ' %7s ms %6.2f %7s ms %6.2f' "$v1" "$(ratio "$o1" "$v1")" "$va" "$(ratio "$o" "$va")")
    fi
    echo "$line"
}
box=$(matrix "4 4 16 0" "1 1 1 1" "1 1 1 1" "1 1 1 1" "1 1 1 1")
compare "box average 4 x 4" 600 4 "-statistic Mean 4x4" "conv $box --precision integer"
sharpen=$(matrix "3 3 2 0" "0 -1 0" "-1 6 -1" "0 -1 0")
compare "sharpen" 400 0 "-sharpen 0x1" "conv $sharpen --precision integer"
emboss=$(matrix "3 3 1 128" "1 0 0" "0 0 0" "0 0 -1")
compare "emboss" 300 28 "-emboss 1" "conv $emboss --precision integer"
compare "sobel" 1000 5 "-colorspace gray -edge 1" "sobel"
