#!/usr/bin/env bash
# What the page in web/ builds and is tested with: Debian's emscripten (the
# core as WebAssembly; node-acorn for its optimizer), Debian's chromium (the
# browser the tests drive), node and npm, and the npm packages pinned in
# web/package-lock.json (esbuild, TypeScript, playwright-core, SQLite's own
# WebAssembly build for the records file), installed
# with npm ci, and the sources of the libraries the class code reads
# workbooks with (scripts/web-deps-sources.sh). Skips what is already there.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(emscripten node-acorn chromium nodejs)
source scripts/apt-install.sh
# npm comes with the nodejs of some sources and as a package of its own in Debian.
command -v npm >/dev/null || packages+=(npm)
install_missing "${packages[@]}"

# The lock file decides every version; nothing newer is fetched.
if ! (cd web && npm ls --depth=0 >/dev/null 2>&1); then
  (cd web && npm ci --no-audit --no-fund)
fi

source scripts/web-deps-sources.sh
fetch_web_deps
