#!/bin/bash
# The artistic filters on a 12-megapixel photograph beside ImageMagick's
# -charcoal, -sketch and -paint on one thread. Usage: compare_artistic.sh <build folder>
build=${1:-build}
convert=$(command -v magick || command -v convert) || { echo "ImageMagick missing: skipped"; exit 0; }
[ -x /usr/bin/convert ] && convert=/usr/bin/convert
bench="$build/bench/bench_artistic_filters"
[ -x "$bench" ] || { echo "$bench missing"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "artistic filters, 4000 x 3000, default values, one thread (ms)"
MIRELO_BENCH_PHOTO="$work/photo.ppm" "$bench" --benchmark_format=csv 2>/dev/null |
  awk -F, '/BM_ArtFilter/ { split($1, a, "[:/]"); printf "  id %s: %d\n", a[3], $3 }'
"$convert" "$work/photo.ppm" "$work/in.mpc"
ms() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N); echo $(((e - s) / 1000000)); }
read_ms=$(ms "$convert" -limit thread 1 "$work/in.mpc" null:)
for op in "-charcoal 1" "-sketch 0x2+120" "-paint 3"; do
  t=$(ms "$convert" -limit thread 1 "$work/in.mpc" $op null:)
  echo "  ImageMagick $op: $((t - read_ms)) (whole run $t, reading $read_ms)"
done
