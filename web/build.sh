#!/usr/bin/env bash
# Builds the page into web/dist: the core as WebAssembly (Debian's
# emscripten, through emcmake), the TypeScript type-checked and bundled by
# esbuild, the service worker stamped with the list of files it keeps.
# Needs scripts/install-web-deps.sh run once (emscripten, chromium, npm ci).
set -euo pipefail
cd "$(dirname "$0")"
build=build/wasm
# Debian's emscripten runs its JS optimizer with the acorn Debian ships;
# a node from elsewhere does not look in /usr/share/nodejs by itself.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
# The libraries the class module reads workbooks with, built once.
./build_deps.sh
if [[ ! -f $build/build.ninja ]]; then
  emcmake cmake -S wasm -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
cmake --build "$build" -j"${JOBS:-2}"

npx --no-install tsc -p .
rm -rf dist
mkdir -p dist
# The records file's code and SQLite's own WebAssembly build are a chunk of
# their own in dist/ondemand/, fetched only when a records file is written
# or read: the first grid never waits on them.
npx --no-install esbuild src/main.ts --bundle --format=esm --minify --target=es2022 --splitting --outdir=dist \
  --chunk-names='ondemand/[name]-[hash]' --log-level=warning
# The boot script is a classic script of its own: it runs before the page's
# module, from the top of its head.
npx --no-install esbuild src/boot.ts --bundle --format=iife --minify --target=es2022 --outfile=dist/boot.js --log-level=warning
cp src/index.html src/style.css src/manifest.webmanifest src/icon.svg "$build/tovrenal_core.wasm" dist/
# The reference sets, written into the page's box from the core's catalogue.
node tools/write_set_options.mjs "$build/tovrenal_core.mjs" "$build/tovrenal_core.wasm" dist/index.html
cp node_modules/@sqlite.org/sqlite-wasm/dist/sqlite3.wasm dist/ondemand/
# The class check runs in a worker of its own with its own module, both in
# dist/ondemand/: fetched when the class view is first opened.
npx --no-install esbuild src/class_worker.ts --bundle --format=esm --minify --target=es2022 \
  --outfile=dist/ondemand/class_worker.js --log-level=warning
cp "$build/tovrenal_class.wasm" dist/ondemand/

# The worker keeps every file of the page from the first visit, and the
# files fetched on demand once they are; its cache is named after all their
# contents, so a new build replaces the old cache.
files=(./ index.html boot.js main.js style.css tovrenal_core.wasm manifest.webmanifest icon.svg)
# The family's code (children, details, history) is fetched once the form is
# usable, not before; kept from the first visit all the same, since a
# family's records are opened with it.
files+=($(cd dist && ls ondemand/family-*.js))
hash=$(cd dist && cat "${files[@]:1}" ondemand/* | sha256sum | cut -c1-16)
list=$(printf '"%s",' "${files[@]}")
npx --no-install esbuild src/sw.ts --bundle --format=iife --minify --target=es2022 --outfile=dist/sw.js \
  --define:BUILD="{\"cache\":\"tovrenal-$hash\",\"files\":[${list%,}]}" --log-level=warning
echo "web/dist: $(du -sh dist | cut -f1)"
