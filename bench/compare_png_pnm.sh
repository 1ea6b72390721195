#!/bin/bash
# PNG export of a 24-megapixel opaque picture and reading the same picture as a
# binary PPM, in-process, ours beside ImageMagick and libvips in the same run, at
# one thread (MIRELO_THREADS=1, -limit thread 1, VIPS_CONCURRENCY=1) and at each
# side's default threads. Each ratio divides ours by the peer at the same threads
# (below 1: ours is faster). Usage: compare_png_pnm.sh <build folder>
build=${1:-build}
bin=$build/bench/bench_formats_png_pnm
[ -x "$bin" ] || { echo "compare_png_pnm: $bin not built"; exit 0; }
convert=$(command -v convert) || { echo "compare_png_pnm: ImageMagick missing, skipped"; exit 0; }
[ -x /usr/bin/convert ] && convert=/usr/bin/convert
vips=$(command -v vips || true)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
MIRELO_BENCH_PPM="$work/in.ppm" "$bin" --benchmark_format=json --benchmark_out="$work/all.json" \
    --benchmark_out_format=json >/dev/null 2>&1
MIRELO_THREADS=1 "$bin" --benchmark_format=json --benchmark_out="$work/one.json" \
    --benchmark_out_format=json >/dev/null 2>&1
ms() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N); echo $(((e - s) / 1000000)); }
"$convert" "$work/in.ppm" "$work/in.mpc"
# threads: "1" or "" (the defaults); prints ImageMagick's PNG, its PPM read, vips's PNG and PPM.
peers() {
    local lim=() v=()
    if [ -n "$1" ]; then lim=(-limit thread 1); v=(env VIPS_CONCURRENCY=1); fi
    local im_read im_png im_pnm v_png=- v_pnm=-
    im_read=$(ms "$convert" "${lim[@]}" "$work/in.mpc" null:)
    im_png=$(($(ms "$convert" "${lim[@]}" "$work/in.mpc" "$work/im.png") - im_read))
    im_pnm=$(ms "$convert" "${lim[@]}" "$work/in.ppm" null:)
    if [ -n "$vips" ]; then
        [ -f "$work/in.v" ] || "$vips" copy "$work/in.ppm" "$work/in.v"
        local base
        base=$(ms "${v[@]}" "$vips" copy "$work/in.v" "$work/o.v")
        v_png=$(($(ms "${v[@]}" "$vips" copy "$work/in.v" "$work/v.png") - base))
        v_pnm=$(ms "${v[@]}" "$vips" copy "$work/in.ppm" "$work/o.v")
    fi
    echo "$im_png $im_pnm $v_png $v_pnm"
}
python3 - "$work/one.json" "$work/all.json" $(peers 1) $(peers "") <<'PY'
import json, sys
def runs(path):
    return {b["name"].split("/")[0]: b["real_time"] for b in json.load(open(path))["benchmarks"] if "error_occurred" not in b}
one, all_ = runs(sys.argv[1]), runs(sys.argv[2])
p1, pa = sys.argv[3:7], sys.argv[7:11]
def part(t, im, vips):
    out = f"ours {t:.0f} ms, ImageMagick {im} ms (ratio {t / max(float(im), 1):.2f})"
    if vips != "-":
        out += f", vips {vips} ms (ratio {t / max(float(vips), 1):.2f})"
    return out
for name, key, i, v in (("PNG export 6000 x 4000", "BM_PngSave24MP", 0, 2),
                        ("PPM read 6000 x 4000 (vips: read and write)", "BM_PnmLoad24MP", 1, 3)):
    if key in one and key in all_:
        print(f"{name}\n  one thread: {part(one[key], p1[i], p1[v])}\n  default threads: {part(all_[key], pa[i], pa[v])}")
PY
