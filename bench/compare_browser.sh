#!/bin/bash
# Ratio of the browser's thumbnails of a folder of 24-megapixel JPEGs to vipsthumbnail -s 128 of the same files.
build=${1:-build}
bin=$build/bench/bench_folder_browser
[ -x "$bin" ] || { echo "compare_browser: $bin not built"; exit 0; }
json=$(mktemp)
"$bin" --benchmark_format=json --benchmark_out="$json" --benchmark_out_format=json >/dev/null 2>&1
python3 - "$json" <<'PY'
import json, sys
runs = {b["name"].split("/")[0]: b for b in json.load(open(sys.argv[1]))["benchmarks"] if "error_occurred" not in b}
ours, theirs = runs.get("BM_BrowserAllThumbnails"), runs.get("BM_VipsThumbnail128")
if ours and theirs:
    n = ours.get("files", 0)
    print(f"BM_BrowserAllThumbnails: {ours['real_time']:.0f} ms for {n:.0f} files, "
          f"BM_VipsThumbnail128: {theirs['real_time']:.0f} ms, ratio {ours['real_time'] / theirs['real_time']:.2f}")
PY
rm -f "$json"
