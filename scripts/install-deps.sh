#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and runs with.
# Skips the install when every package is already there.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  # core tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # sanitizers and fuzzing
  clang libclang-rt-14-dev
  # the windows
  qt6-base-dev libgl-dev libxkbcommon-dev
  # fonts the windows map their Chinese and serif faces onto
  fonts-arphic-ukai fonts-arphic-uming fonts-dejavu-core
  # a display for window tests and screenshots
  xvfb xauth x11-utils imagemagick
  # packaging and its checks
  desktop-file-utils dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
