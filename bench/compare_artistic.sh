#!/bin/bash
# The artistic filters on a 12-megapixel photograph, ours at the default threads
# and at one thread (MIRELO_THREADS=1), then ImageMagick's -charcoal, -sketch
# and -paint at one thread and at its default threads (its reading subtracted).
# Every artistic filter at 1 and 24 megapixels follows, with the cost per pixel.
# Usage: compare_artistic.sh <build folder>
build=${1:-build}
convert=$(command -v magick || command -v convert) || { echo "ImageMagick missing: skipped"; exit 0; }
[ -x /usr/bin/convert ] && convert=/usr/bin/convert
bench="$build/bench/bench_artistic_filters"
[ -x "$bench" ] || { echo "$bench missing"; exit 0; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
MIRELO_BENCH_PHOTO="$work/photo.ppm" "$bench" --benchmark_filter=BM_ArtFilter --benchmark_format=csv 2>/dev/null >"$work/all.csv"
MIRELO_THREADS=1 "$bench" --benchmark_filter=BM_ArtFilter --benchmark_format=csv 2>/dev/null >"$work/one.csv"
echo "artistic filters, 4000 x 3000, default values (ms): default threads, one thread"
join -t, <(awk -F, '/BM_ArtFilter/ { split($1, a, "[:/]"); print a[3] "," int($3) }' "$work/all.csv" | sort) \
         <(awk -F, '/BM_ArtFilter/ { split($1, a, "[:/]"); print a[3] "," int($3) }' "$work/one.csv" | sort) |
  sort -n | awk -F, '{ printf "  id %s: %d, one thread %d\n", $1, $2, $3 }'
"$convert" "$work/photo.ppm" "$work/in.mpc"
ms() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N); echo $(((e - s) / 1000000)); }
read1=$(ms "$convert" -limit thread 1 "$work/in.mpc" null:)
read_all=$(ms "$convert" "$work/in.mpc" null:)
for op in "-charcoal 1" "-sketch 0x2+120" "-paint 3"; do
  t1=$(ms "$convert" -limit thread 1 "$work/in.mpc" $op null:)
  ta=$(ms "$convert" "$work/in.mpc" $op null:)
  echo "  ImageMagick $op: one thread $((t1 - read1)), default threads $((ta - read_all))"
done
echo "every artistic filter at 1 and 24 megapixels, default threads, median of 3"
echo "  (ms, ns a pixel; the last column is the cost a pixel at 24 MP over that at 1 MP)"
"$bench" --benchmark_filter=BM_ArtFilterSize --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_format=csv 2>/dev/null |
  awk -F, '/BM_ArtFilterSize.*_median/ { split($1, a, "[:/]"); ms[a[3] "," a[5]] = $3; px[a[3] "," a[5]] = $NF; ids[a[3]] = 1 }
    END { for (id in ids) {
            s = ms[id ",1"] * 1e6 / px[id ",1"]; l = ms[id ",24"] * 1e6 / px[id ",24"]
            printf "  id %s: 1 MP %.1f ms, %.1f ns a pixel; 24 MP %.1f ms, %.1f ns a pixel; %.2f\n", id, ms[id ",1"], s, ms[id ",24"], l, l / s } }' |
  sort -t' ' -k4 -n
