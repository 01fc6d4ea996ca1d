#!/usr/bin/env bash
# Start-up, side by side: the program from exec to the splash's first
# paint, against a minimal Qt window showing one Chinese label in the same
# Kai face (bench/bare_window.cpp), built here with the same compiler and
# flags. The two run interleaved (program, yardstick, program, ...) on one
# virtual display under one D-Bus session, so drift on a shared machine
# touches both alike; medians of wall time and of peak resident memory.
# Usage: scripts/startup-benchmark.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-60}
missing=()
for p in xvfb dbus; do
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

dbus-run-session -- python3 - "$runs" "$out/app/tovrenal_startup_bench" "$out/bare_window" <<'PY'
import os, statistics, subprocess, sys, time
runs, program, bare = int(sys.argv[1]), sys.argv[2], sys.argv[3]

def once(path):
    start = time.perf_counter()
    child = subprocess.Popen([path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{path} ended with status {status}")
    return elapsed, usage.ru_maxrss  # seconds, KiB

for _ in range(3):  # warm the caches
    once(program), once(bare)
samples = {program: [], bare: []}
for _ in range(runs):
    for path in (program, bare):
        samples[path].append(once(path))

def summary(path):
    times = sorted(t for t, _ in samples[path])
    kib = statistics.median(k for _, k in samples[path])
    q = lambda p: times[int(p * (len(times) - 1))]
    return statistics.median(times), q(0.25), q(0.75), kib

p, p25, p75, pk = summary(program)
b, b25, b75, bk = summary(bare)
ratios = sorted(tp / tb for (tp, _), (tb, _) in zip(samples[program], samples[bare]))
print(f"{runs} interleaved runs each")
print(f"exec -> first paint, median (IQR): program {p*1e3:.1f} ms ({p25*1e3:.1f}-{p75*1e3:.1f}), "
      f"yardstick {b*1e3:.1f} ms ({b25*1e3:.1f}-{b75*1e3:.1f}), ratio of medians {p/b:.3f}, "
      f"median of paired ratios {statistics.median(ratios):.3f}")
print(f"peak resident memory, median: program {pk:.0f} KiB, yardstick {bk:.0f} KiB, ratio {pk/bk:.3f}")
PY
