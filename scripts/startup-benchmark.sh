#!/usr/bin/env bash
# Start-up, side by side: the program from exec to its splash's first frame
# on the screen, against a bare Qt window showing one Chinese label in the
# same Kai face (bench/bare_window.cpp). Both are built by the project's
# CMake, so they share the compiler, the flags and the hardening (PIE,
# relro, symbols bound at load time), and both end right after their first
# paint. The first frame is seen from outside (bench/first_frame.cpp: the X
# server's damage reports, then the window's pixels read back), not taken
# from the programs' word. The two run interleaved (program, yardstick,
# program, ...) on one virtual display under one D-Bus session, so drift on
# a shared machine touches both alike; medians, quartiles and the median of
# the paired ratios, of time and of peak resident memory.
# Usage: scripts/startup-benchmark.sh [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-30}
missing=()
for p in xvfb dbus libxcb-damage0-dev pkg-config; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] || apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

out=build-startup
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVRENAL_BUILD_TESTS=OFF >/dev/null
cmake --build "$out" --target tovrenal_startup_bench tovrenal_bare_window >/dev/null
# The measuring tool is not measured; plain flags will do.
# shellcheck disable=SC2046
g++ -std=c++20 -O2 bench/first_frame.cpp -o "$out/first_frame" $(pkg-config --cflags --libs xcb xcb-damage)

export DISPLAY=:93
Xvfb "$DISPLAY" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1

dbus-run-session -- python3 - "$runs" "$out/first_frame" "$out/app/tovrenal_startup_bench" "$out/app/tovrenal_bare_window" <<'PY'
import os, statistics, subprocess, sys
runs, first_frame, program, bare = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]

def once(path):
    out = subprocess.run([first_frame, path], capture_output=True, text=True)
    if out.returncode != 0:
        sys.exit(out.stderr.strip() or f"{path}: no measure")
    ms, kib = out.stdout.split()
    return float(ms), int(kib)

for _ in range(3):  # warm the caches
    once(program), once(bare)
samples = {program: [], bare: []}
for _ in range(runs):
    for path in (program, bare):
        samples[path].append(once(path))

def quartiles(values):
    values = sorted(values)
    q = lambda p: values[round(p * (len(values) - 1))]
    return statistics.median(values), q(0.25), q(0.75)

def line(what, index, unit, fmt):
    p = quartiles(s[index] for s in samples[program])
    b = quartiles(s[index] for s in samples[bare])
    r = quartiles(sp[index] / sb[index] for sp, sb in zip(samples[program], samples[bare]))
    print(f"{what}, median (IQR): program {p[0]:{fmt}} {unit} ({p[1]:{fmt}}-{p[2]:{fmt}}), "
          f"yardstick {b[0]:{fmt}} {unit} ({b[1]:{fmt}}-{b[2]:{fmt}}); "
          f"paired ratio {r[0]:.3f} ({r[1]:.3f}-{r[2]:.3f})")

print(f"{runs} interleaved runs each, on {len(os.sched_getaffinity(0))} core(s)")
line("exec -> first frame", 0, "ms", ".1f")
line("peak resident memory", 1, "KiB", ".0f")
PY
