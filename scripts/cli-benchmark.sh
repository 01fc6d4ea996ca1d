#!/usr/bin/env bash
# tovrenal-assess end to end, CSV text in to CSV text out, on a generated
# class of a million children (both sexes, every age under seven, measures
# scattered around the means, a few bad lines): children a second and peak
# memory, median of several runs, against the input size. The machine is
# shared and drifts, so each run of the tool alternates with a run of the
# yardstick, the core's evaluate_run alone over the same class held in
# memory (bench/class_yardstick.cpp), pinned to the same core; the ratio of
# the two rates is what reading, the z-scores and writing add. A second
# yardstick adds the z and percentiles to the core's run, all the assessing
# a line of the tool holds: against it the ratio is what reading and
# writing add. Both sides are timed in CPU time (the tool's user and system
# time, the yardstick's process time): on a shared machine the wall clock
# also counts the turns of other programs.
# Usage: scripts/cli-benchmark.sh [children] [runs]
set -euo pipefail
cd "$(dirname "$0")/.."
children=${1:-1000000}
runs=${2:-5}
dpkg-query -W -f='${Status}' time 2>/dev/null | grep -q "ok installed" || apt-get install -y -qq time >/dev/null

out=build-bench
cmake -S . -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOVRENAL_BUILD_TESTS=OFF -DTOVRENAL_BUILD_UI=OFF \
  -DTOVRENAL_BUILD_BENCHMARKS=ON >/dev/null
cmake --build "$out" --target tovrenal-assess class_yardstick >/dev/null

input="$out/class-$children.csv"
if [[ ! -f "$input" ]]; then
  python3 - "$children" "$input" <<'PY'
import random, sys
n, path = int(sys.argv[1]), sys.argv[2]
rng = random.Random(7)
with open(path, "w", encoding="utf-8") as f:
    f.write("name,sex,birth_date,measurement_date,weight_kg,height_cm,sitting_height_cm,head_cm,chest_cm\n")
    for i in range(n):
        months = rng.randrange(0, 84)
        y, m = 2024 - (months + 9) // 12, (3 - months % 12 + 11) % 12 + 1
        years = months / 12
        h = 50 + 50 * years ** 0.5 + rng.gauss(0, 3)
        w = 3.3 + 2.6 * years + rng.gauss(0, 1.2)
        sex = "男" if i % 2 == 0 else "女"
        if i % 1000 == 999:
            sex = "?"  # a bad line now and then
        f.write(f"孩子{i},{sex},{y:04d}-{m:02d}-10,2024-03-10,{w:.1f},{h:.1f},{h*0.56:.1f},{35+12*years**0.5:.1f},{33+12*years**0.5:.1f}\n")
PY
fi
size=$(stat -c %s "$input")
echo "input: $children children, $((size / 1048576)) MiB"
for _ in $(seq "$runs"); do
  # Exit status 1 is expected: the input holds bad lines on purpose.
  tool=$(/usr/bin/time -f '%e %M %U %S' taskset -c 0 "$out/cli/tovrenal-assess" "$input" 2>&1 >/dev/null | tail -n 1 || true)
  core=$(taskset -c 0 "$out/bench/class_yardstick" "$input" 3)  # ns per child, median of 3 passes
  standing=$(taskset -c 0 "$out/bench/class_yardstick" "$input" 3 standing)
  echo "$tool $core $standing"
done | python3 -c '
import statistics, sys
n = int(sys.argv[1])
rows = [tuple(map(float, line.split())) for line in sys.stdin if line.strip()]
times = sorted(r[0] for r in rows)
cpu = sorted(r[2] + r[3] for r in rows)
ratios = sorted((n / (r[2] + r[3])) / (1e9 / r[4]) for r in rows)
print(f"median {statistics.median(times):.2f} s wall ({times[0]:.2f}-{times[-1]:.2f}), {statistics.median(cpu):.2f} s CPU "
      f"({cpu[0]:.2f}-{cpu[-1]:.2f}): {n / statistics.median(cpu):.0f} children a CPU second; "
      f"peak memory {statistics.median(r[1] for r in rows):.0f} KiB")
print(f"against the core alone (evaluate_run over the same class, same core, interleaved): {statistics.median(ratios):.2f} of its rate "
      f"({ratios[0]:.2f}-{ratios[-1]:.2f})")
with_z = sorted((n / (r[2] + r[3])) / (1e9 / r[5]) for r in rows)
print(f"against the core with z and percentiles (evaluate_run_with, built-in set): {statistics.median(with_z):.2f} of its rate "
      f"({with_z[0]:.2f}-{with_z[-1]:.2f}); core alone {statistics.median(r[4] for r in rows):.0f} ns a child, "
      f"with z {statistics.median(r[5] for r in rows):.0f} ns")' "$children"
