#!/usr/bin/env bash
# "commandAlphaBlur" on an 8192 x 4096 layer beside libvips' gaussblur of a
# one-band image of that size (one thread and all), with the ratios ours / theirs
# (below 1: ours is faster). Ours also copies the layer into a new history entry,
# moves the alpha bytes out and back and rebuilds the layer's preview.
# Usage: compare_alpha.sh <build folder>
set -u
build=${1:-build}
bench="$build/bench/bench_alpha_mask"
[ -x "$bench" ] || { echo "compare_alpha: $bench missing, skipped"; exit 0; }
vips=$(command -v vips) || { echo "compare_alpha: libvips missing, skipped"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$vips" gaussnoise "$work/noise.v" 8192 4096 --mean 128 --sigma 60 2>/dev/null
"$vips" cast "$work/noise.v" "$work/in.v" uchar 2>/dev/null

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
ratio() { echo "$1 / $2" | bc -l; }

o=$("$bench" --benchmark_format=csv 2>/dev/null | awk -F, 'index($1, "BM_AlphaBlur/50") { printf "%d", $3 }')
[ -n "$o" ] || { echo "compare_alpha: no result from $bench"; exit 0; }
# Amount 50 -> standard deviation 50 / 20 + 0.25.
sd=2.75
v1_base=$(VIPS_CONCURRENCY=1 best "$vips" copy "$work/in.v" "$work/o.v")
v1=$(net "$(VIPS_CONCURRENCY=1 best "$vips" gaussblur "$work/in.v" "$work/o.v" "$sd")" "$v1_base")
va=$(net "$(best "$vips" gaussblur "$work/in.v" "$work/o.v" "$sd")" "$v1_base")
printf '%-34s %8s %10s %6s %10s %6s\n' case ours "vips 1 thr" ratio "vips all" ratio
printf '%-34s %5s ms %7s ms %6.2f %7s ms %6.2f\n' "alpha blur 8192 x 4096 (sd $sd)" "$o" "$v1" "$(ratio "$o" "$v1")" \
    "$va" "$(ratio "$o" "$va")"
