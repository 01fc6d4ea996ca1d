#!/usr/bin/env bash
# Installs what the project needs, builds everything and runs every test:
# the core and window tests, all of them again under AddressSanitizer and
# UndefinedBehaviorSanitizer, a short bounded run of each fuzz target
# from its seed corpus, and the page in web/ (built with emscripten, tested
# under node and in chromium). Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
jobs=$(nproc)

./scripts/install-deps.sh
./scripts/install-web-deps.sh

echo "== build and test"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== the page in web/: the core as WebAssembly against tovrenal-assess, the page in chromium"
web/build.sh
(cd web && TOVRENAL_ASSESS=../build/cli/tovrenal-assess TOVRENAL_RECORDS_TOOL=../build/tests/records_file_tool npm test)

echo "== Debian package"
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/tovrenal_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
echo "$deb depends on: $depends"
for needed in libqt6widgets6 libqt6gui6 libqt6core6 fonts-arphic-ukai fonts-arphic-uming fonts-dejavu-core qt6-translations-l10n; do
  grep -q "\b$needed\b" <<<"$depends" || { echo "the package does not depend on $needed" >&2; exit 1; }
done
contents=$(dpkg-deb -c "$deb")
for path in usr/bin/tovrenal usr/bin/tovrenal-assess usr/share/man/man1/tovrenal.1.gz \
            usr/share/man/man1/tovrenal-assess.1.gz usr/share/doc/tovrenal/copyright \
            usr/share/doc/tovrenal/changelog.gz usr/share/metainfo/org.example.tovrenal.metainfo.xml \
            usr/lib/tovrenal/modules/libtovrenal_workbook.so usr/lib/tovrenal/modules/libtovrenal_program.so; do
  grep -q "\./$path\$" <<<"$contents" || { echo "the package lacks /$path" >&2; exit 1; }
done
for program in build/app/tovrenal build/cli/tovrenal-assess; do
  readelf -d "$program" | grep -q 'BIND_NOW' || { echo "$program is not linked with bindnow" >&2; exit 1; }
done
appstreamcli validate --no-net resources/org.example.tovrenal.metainfo.xml
# Errors and warnings fail; informational tags do not.
lintian --fail-on error,warning --tag-display-limit 0 "$deb"
echo "package: 1 passed, 0 failed"

echo "== every test again under AddressSanitizer and UndefinedBehaviorSanitizer (Debug, windows offscreen)"
# Debug keeps Qt's own checks in its headers on: a call into a half-destroyed
# window is caught there and by UBSan's downcast check.
CC=clang CXX=clang++ cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTOVRENAL_SANITIZE=ON
cmake --build build-sanitize
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j "$jobs"

echo "== fuzz targets, a bounded run each"
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTOVRENAL_FUZZ=ON -DTOVRENAL_BUILD_UI=OFF -DTOVRENAL_BUILD_TESTS=OFF
cmake --build build-fuzz
fuzz_seconds=${TOVRENAL_FUZZ_SECONDS:-60}
for target in leading_number number_text assessment csv_batch standing xlsx records_merge; do
  work=$(mktemp -d)
  mkdir -p "$work/corpus"
  echo "-- ${target}_fuzz for ${fuzz_seconds} s"
  if ! build-fuzz/fuzz/${target}_fuzz -max_total_time="$fuzz_seconds" -print_final_stats=1 \
      -artifact_prefix="$work/" "$work/corpus" "fuzz/corpus/$target" >"$work/log" 2>&1; then
    tail -n 60 "$work/log" >&2
    echo "fuzz target $target failed; its input: $(ls "$work" | grep -v -e corpus -e log)" >&2
    exit 1
  fi
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units)' "$work/log"
  rm -rf "$work"
done
echo "fuzz: 7 passed, 0 failed"
