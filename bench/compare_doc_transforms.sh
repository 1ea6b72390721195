#!/bin/bash
# The document resize (to half, bilinear) and quality rotation (30 degrees) of
# ten 4000 x 3000 layers beside ImageMagick doing the same to ten 4000 x 3000
# images on one thread (-limit thread 1); the engine's commands run on one thread too.
# ImageMagick's time is its whole run less the time it takes to read the ten
# images. One run each: about a minute in all.
# Usage: compare_doc_transforms.sh <build folder>
build=${1:-build}
convert=$(command -v magick || command -v convert) || { echo "ImageMagick missing: skipped"; exit 0; }
[ -x /usr/bin/convert ] && convert=/usr/bin/convert
bench="$build/bench/bench_doc_transforms"
[ -x "$bench" ] || { echo "$bench missing"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$convert" -size 4000x3000 gradient:red-blue -depth 8 "$work/in.mpc"
ten=()
for _ in 1 2 3 4 5 6 7 8 9 10; do ten+=("$work/in.mpc"); done
ms() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N); echo $(((e - s) / 1000000)); }
read_ms=$(ms "$convert" -limit thread 1 "${ten[@]}" null:)
resize_ms=$(ms "$convert" -limit thread 1 "${ten[@]}" -filter Triangle -resize 2000x1500! null:)
rotate_ms=$(ms "$convert" -limit thread 1 "${ten[@]}" -background none -rotate 30 null:)
csv=$("$bench" --benchmark_format=csv 2>/dev/null)
ours() { awk -F, -v n="$1" '$1 ~ n {printf "%d", $3}' <<<"$csv"; }
echo "ten 4000 x 3000 layers / images, one thread"
echo "  resize to 2000 x 1500: ImageMagick -filter Triangle -resize $((resize_ms - read_ms)) ms;" \
     "commandResize (bilinear) $(ours BM_DocumentResize) ms"
echo "  rotate 30 degrees: ImageMagick -rotate $((rotate_ms - read_ms)) ms;" \
     "commandRotate (quality) $(ours BM_DocumentRotateQuality30) ms"
