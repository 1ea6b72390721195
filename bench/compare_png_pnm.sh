#!/bin/bash
# PNG export of a 24-megapixel opaque picture and reading the same picture as a
# binary PPM, ours beside ImageMagick and libvips (all threads) in the same run.
# Ratios are ours / theirs (below 1: ours is faster). Usage: compare_png_pnm.sh <build folder>
build=${1:-build}
bin=$build/bench/bench_formats_png_pnm
[ -x "$bin" ] || { echo "compare_png_pnm: $bin not built"; exit 0; }
convert=$(command -v convert) || { echo "compare_png_pnm: ImageMagick missing, skipped"; exit 0; }
[ -x /usr/bin/convert ] && convert=/usr/bin/convert
vips=$(command -v vips || true)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
json="$work/ours.json"
MIRELO_BENCH_PPM="$work/in.ppm" "$bin" --benchmark_format=json --benchmark_out="$json" \
    --benchmark_out_format=json >/dev/null 2>&1
ms() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N); echo $(((e - s) / 1000000)); }
"$convert" "$work/in.ppm" "$work/in.mpc"
im_read=$(ms "$convert" "$work/in.mpc" null:)
im_png=$(($(ms "$convert" "$work/in.mpc" "$work/im.png") - im_read))
im_pnm=$(ms "$convert" "$work/in.ppm" null:)
v_png=-; v_pnm=-
if [ -n "$vips" ]; then
    "$vips" copy "$work/in.ppm" "$work/in.v"
    v_base=$(ms "$vips" copy "$work/in.v" "$work/o.v")
    v_png=$(($(ms "$vips" copy "$work/in.v" "$work/v.png") - v_base))
    v_pnm=$(ms "$vips" copy "$work/in.ppm" "$work/o.v")
fi
python3 - "$json" "$im_png" "$v_png" "$im_pnm" "$v_pnm" <<'PY'
import json, sys
runs = {b["name"].split("/")[0]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"] if "error_occurred" not in b}
def line(name, ours, im, vips):
    if ours not in runs:
        return
    t = runs[ours]
    out = f"{name}: ours {t:.0f} ms, ImageMagick {im} ms (ratio {t / float(im):.2f})"
    if vips != "-":
        out += f", vips {vips} ms (ratio {t / max(float(vips), 1):.2f})"
    print(out)
line("PNG export 6000 x 4000", "BM_PngSave24MP", sys.argv[2], sys.argv[3])
line("PPM read 6000 x 4000 (vips: read and write)", "BM_PnmLoad24MP", sys.argv[4], sys.argv[5])
PY
