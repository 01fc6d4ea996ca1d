#!/usr/bin/env bash
# Installs what the program needs, builds it and starts it.
set -euo pipefail
cd "$(dirname "$0")"

./scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target tovrenal

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display to show the program on; on a machine without one, run it under Xvfb: xvfb-run -s '-screen 0 1280x800x24' build/app/tovrenal" >&2
  exit 1
fi
exec build/app/tovrenal
