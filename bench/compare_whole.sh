#!/usr/bin/env bash
# Whole runs, load + operation + save, of our mirelo_op beside the vips command
# on the same 6000 x 4000 files, both sides reading and writing the same format
# (PPM in and PackBits TIFF out for the filters, PNG for the layers). Each pair
# runs at one thread (MIRELO_THREADS=1, VIPS_CONCURRENCY=1) and at each side's
# default threads; the runs alternate and each time is the median of five.
# Ratio = ours / vips at the same threads (below 1: ours is faster). Peak
# memory of the Gaussian blur and the rotation at default threads follows.
# Usage: compare_whole.sh <build folder>
set -u
build=${1:-build}
op="$build/bench/mirelo_op"
[ -x "$op" ] || { echo "compare_whole: $op missing, skipped"; exit 0; }
vips=$(command -v vips) || { echo "compare_whole: libvips missing, skipped"; exit 0; }
convert=$(command -v convert) || { echo "compare_whole: ImageMagick missing, skipped"; exit 0; }
[ -x /usr/bin/convert ] && convert=/usr/bin/convert
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$convert" -size 6000x4000 gradient:red-blue -attenuate 0.2 +noise Uniform -depth 8 "$work/in.ppm" 2>/dev/null
"$convert" -size 6000x4000 gradient:red-blue -attenuate 0.2 +noise Uniform \
    \( -size 4000x6000 gradient:white-black -rotate 90 \) -alpha off -compose CopyOpacity -composite \
    -depth 8 "PNG32:$work/layer.png" 2>/dev/null
"$convert" -size 6000x4000 xc:white -alpha set -depth 8 "PNG32:$work/back.png" 2>/dev/null
layers="$work/back.png"; for _ in $(seq 10); do layers="$layers $work/layer.png"; done
matrix() { printf '%s\n' "${@:2}" > "$work/$1.mat"; }
matrix sharpen "3 3 2 0" "0 -1 0" "-1 6 -1" "0 -1 0"
matrix emboss "3 3 1 128" "1 0 0" "0 0 0" "0 0 -1"
tif="$work/v.tif[compression=packbits]"

ms() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1 || echo "failed: $*" >&2; e=$(date +%s%N); echo $(((e - s) / 1000000)); }
median() { printf '%s\n' "$@" | sort -n | sed -n 3p; }
ratio() { echo "$1 / $2" | bc -l; }
# pair <name> <threads: 1 or ""> <our arguments> -- <vips arguments>
pair() {
    local threads=$1; shift
    local ours=() theirs=() o=() v=() seen=0 a
    for a in "$@"; do
        if [ "$a" = -- ]; then seen=1; elif [ $seen = 0 ]; then ours+=("$a"); else theirs+=("$a"); fi
    done
    for _ in 1 2 3 4 5; do
        if [ -n "$threads" ]; then
            o+=("$(MIRELO_THREADS=$threads ms "$op" "${ours[@]}")")
            v+=("$(VIPS_CONCURRENCY=$threads ms "$vips" "${theirs[@]}")")
        else
            o+=("$(ms "$op" "${ours[@]}")")
            v+=("$(ms "$vips" "${theirs[@]}")")
        fi
    done
    echo "$(median "${o[@]}") $(median "${v[@]}")"
}
row() {
    local name=$1; shift
    read -r o1 v1 <<<"$(pair 1 "$@")"
    read -r oa va <<<"$(pair "" "$@")"
    printf '%-28s %7s ms %7s ms %6.2f %8s ms %7s ms %6.2f\n' "$name" "$o1" "$v1" "$(ratio "$o1" "$v1")" \
        "$oa" "$va" "$(ratio "$oa" "$va")"
}
echo "whole runs (load, operation, save), 6000 x 4000, ours mirelo_op against vips, median of 5"
printf '%-28s %10s %10s %6s %11s %10s %6s\n' case "ours 1" "vips 1" ratio "ours all" "vips all" ratio
w="$work/in.ppm"
row "Gaussian sd 5" "$w" "$work/o.tif" gauss 5 -- gaussblur "$w" "$tif" 5
row "sharpen 3 x 3" "$w" "$work/o.tif" sharpen -- conv "$w" "$tif" "$work/sharpen.mat" --precision integer
row "emboss 3 x 3" "$w" "$work/o.tif" emboss -- conv "$w" "$tif" "$work/emboss.mat" --precision integer
row "Sobel" "$w" "$work/o.tif" sobel -- sobel "$w" "$tif"
row "rotate 30 degrees" "$w" "$work/o.tif" rotate 30 -- rotate "$w" "$tif" 30
row "10 layers over (PNG)" "$work/back.png" "$work/o.png" composite "$work/layer.png" 10 -- \
    composite "$layers" "$work/v.png" 2
row "PNG encode (PPM to PNG)" "$w" "$work/o.png" copy -- copy "$w" "$work/v.png"
row "PPM read, TIFF save" "$w" "$work/o.tif" copy -- copy "$w" "$tif"
if [ -x /usr/bin/time ]; then
    peak() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident/ { printf "%d", $2 / 1024 }'; }
    # Our floor is the source (kept for the history) and the result.
    echo "peak memory at default threads (MiB; source + result of ours in brackets)"
    echo "  Gaussian sd 5: ours $(peak "$op" "$w" "$work/o.tif" gauss 5) ($(((6000 * 4000 * 8) / 1048576))), vips $(peak "$vips" gaussblur "$w" "$tif" 5)"
    echo "  rotate 30: ours $(peak "$op" "$w" "$work/o.tif" rotate 30) ($(((6000 * 4000 + 7196 * 6464) * 4 / 1048576))), vips $(peak "$vips" rotate "$w" "$tif" 30)"
fi
