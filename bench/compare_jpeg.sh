#!/bin/bash
# Ratio of our JPEG load/save of a 24-megapixel image to djpeg/cjpeg of the same libjpeg-turbo.
build=${1:-build}
bin=$build/bench/bench_formats_jpeg
[ -x "$bin" ] || { echo "compare_jpeg: $bin not built"; exit 0; }
json=$(mktemp)
"$bin" --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json >/dev/null 2>&1
python3 - "$json" <<'PY'
import json, sys
runs = {b["name"].split("/")[0]: b["real_time"] for b in json.load(open(sys.argv[1]))["benchmarks"] if "error_occurred" not in b}
for ours, theirs in (("BM_JpegLoad24MP", "BM_Djpeg24MP"), ("BM_JpegSave24MP", "BM_Cjpeg24MP")):
    if ours in runs and theirs in runs:
        print(f"{ours}: {runs[ours]:.1f} ms, {theirs}: {runs[theirs]:.1f} ms, ratio {runs[ours] / runs[theirs]:.2f}")
PY
rm -f "$json"
