#!/usr/bin/env bash
# ImageMagick's single-threaded -level and -modulate on the same 6000 x 4000
# image size as bench_colour_filters, in megapixels per second.
set -u
command -v convert >/dev/null || { echo "compare_colour: ImageMagick missing, skipped"; exit 0; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
convert -size 6000x4000 gradient:red-blue -attenuate 0.2 +noise Uniform -depth 8 "$tmp/in.ppm" 2>/dev/null
convert "$tmp/in.ppm" "$tmp/in.mpc"
run() {
    local name=$1; shift
    local best=0
    for i in 1 2 3; do
        local t0=$(date +%s%N)
        convert -limit thread 1 "$tmp/in.mpc" "$@" "$tmp/out.mpc"
        local t1=$(date +%s%N)
        local ms=$(( (t1 - t0) / 1000000 ))
        if [ "$best" = 0 ] || [ "$ms" -lt "$best" ]; then best=$ms; fi
    done
    last=$best
    local net=$(( best - base ))
    [ "$net" -lt 1 ] && net=1
    awk -v n="$name" -v ms="$best" -v net="$net" \
        'BEGIN { printf "%-28s %8d ms  %8d ms net  %8.1f MP/s net\n", n, ms, net, 24.0 / (net / 1000.0) }'
}
echo "== ImageMagick, one thread, 6000 x 4000 ("net" leaves out reading and writing the pixel cache)"
base=0
run "convert (copy only)"
base=$last
run "convert -level 10%,90%" -level 10%,90%
run "convert -gamma 1.4" -gamma 1.4
run "convert -modulate 110,120,95" -modulate 110,120,95
