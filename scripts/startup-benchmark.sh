#!/usr/bin/env bash
# Start-up, side by side: the program from exec to the splash's first
# paint, against a bare Qt window (QApplication and one QLabel) built here
# with the same compiler and flags. Times with hyperfine, peak memory with
# /usr/bin/time, both on a virtual display.
# Usage: scripts/startup-benchmark.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-30}
missing=()
for p in hyperfine time xvfb; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] || apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

out=build-startup
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVRENAL_BUILD_TESTS=OFF >/dev/null
cmake --build "$out" --target tovrenal_startup_bench >/dev/null
flags=$(grep -E '^CMAKE_CXX_FLAGS_RELEASE:' "$out/CMakeCache.txt" | cut -d= -f2-)
# shellcheck disable=SC2086
g++ -std=c++20 $flags -fPIC bench/bare_window.cpp -o "$out/bare_window" $(pkg-config --cflags --libs Qt6Widgets)

export DISPLAY=:93
Xvfb "$DISPLAY" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1

program="$out/app/tovrenal_startup_bench"
bare="$out/bare_window"
hyperfine --warmup 3 --runs "$runs" --export-json "$out/startup.json" -N \
  --command-name program "$program" --command-name bare "$bare"

peak() {  # median peak resident set, in KiB, over the runs
  for _ in $(seq "$runs"); do /usr/bin/time -f '%M' "$1" 2>&1 >/dev/null | tail -n 1; done | sort -n |
    awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
program_kib=$(peak "$program")
bare_kib=$(peak "$bare")
python3 - "$out/startup.json" "$program_kib" "$bare_kib" <<'PY'
import json, sys
runs = {r["command"]: r for r in json.load(open(sys.argv[1]))["results"]}
p, b = runs["program"]["median"], runs["bare"]["median"]
pk, bk = int(sys.argv[2]), int(sys.argv[3])
print(f"exec -> first paint, median: program {p*1000:.1f} ms, bare window {b*1000:.1f} ms, ratio {p/b:.3f}")
print(f"peak memory, median:         program {pk} KiB, bare window {bk} KiB, ratio {pk/bk:.3f}")
PY
