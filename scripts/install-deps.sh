#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds, tests and runs with.
# Skips the install when every package is already there.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  # core tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # the command-line tool's argument parsing, the children's records
  libcli11-dev libsqlite3-dev
  # rosters from Excel workbooks (zip + XML) and workbooks written back;
  # openpyxl writes and reads workbooks in the tests as a spreadsheet would
  libzip-dev libpugixml-dev libxlsxwriter-dev python3 python3-openpyxl
  # sanitizers and fuzzing
  clang libclang-rt-14-dev
  # the windows, and Qt's own Chinese texts for its standard buttons;
  # fontconfig, whose configuration the program reads ahead at start
  qt6-base-dev libgl-dev libxkbcommon-dev qt6-translations-l10n libfontconfig-dev
  # fonts the windows map their Chinese and serif faces onto
  fonts-arphic-ukai fonts-arphic-uming fonts-dejavu-core
  # a display for window tests and screenshots, and a window manager to use them with
  xvfb xauth x11-utils imagemagick openbox xdotool
  # a comma-decimal locale, so the locale-independence tests really switch
  locales
  # packaging and its checks
  desktop-file-utils dpkg-dev file lintian appstream
  # reading the report's PDF back in the tests
  poppler-utils
)

source "$(dirname "$0")/apt-install.sh"
install_missing "${packages[@]}"

if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "Generating the de_DE.UTF-8 locale"
  "${sudo[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
