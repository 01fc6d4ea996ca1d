#!/usr/bin/env bash
# Builds the libraries the class code reads workbooks with (zlib, libzip,
# pugixml; scripts/web-deps-sources.sh pins them) as static WebAssembly
# libraries into web/build/deps/prefix, each with its own CMake build under
# emcmake. A library already built from the same tarball is not built again.
# Run by build.sh; needs scripts/install-web-deps.sh run once.
set -euo pipefail
cd "$(dirname "$0")"
source ../scripts/web-deps-sources.sh
deps=$PWD/build/deps
prefix=$deps/prefix
mkdir -p "$deps/src" "$prefix"

# build NAME TARBALL SHA256 CMAKE-OPTION...
build_dep() {
  local name=$1 tarball=$2 sum=$3
  shift 3
  local stamp=$prefix/.$name-$sum
  [[ -f $stamp ]] && return 0
  if ! web_dep_cached "$tarball" "$sum"; then
    echo "The source of $name is not fetched: run scripts/install-web-deps.sh" >&2
    return 1
  fi
  rm -rf "$deps/src/$name" "$deps/build-$name"
  mkdir -p "$deps/src/$name"
  tar xf "$web_deps_cache/$tarball" -C "$deps/src/$name" --strip-components=1
  emcmake cmake -S "$deps/src/$name" -B "$deps/build-$name" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=OFF -DBUILD_SHARED_LIBS=OFF "$@" -Wno-dev >/dev/null
  cmake --build "$deps/build-$name" -j"${JOBS:-2}" >"$deps/build-$name.log" 2>&1 ||
    { tail -n 30 "$deps/build-$name.log" >&2; return 1; }
  cmake --install "$deps/build-$name" >/dev/null
  touch "$stamp"
}

dep() {
  local entry package tarball sum
  for entry in "${web_deps[@]}"; do
    read -r package tarball sum <<<"$entry"
    [[ ${package%%=*} == "$1" ]] && { echo "$tarball $sum"; return; }
  done
}

# zlib's own configure and Makefile: its CMake build wants files Debian's
# tarball leaves out.
read -r tarball sum <<<"$(dep zlib)"
if [[ ! -f $prefix/.zlib-$sum ]]; then
  web_dep_cached "$tarball" "$sum" || { echo "The source of zlib is not fetched: run scripts/install-web-deps.sh" >&2; exit 1; }
  rm -rf "$deps/src/zlib" && mkdir -p "$deps/src/zlib"
  tar xf "$web_deps_cache/$tarball" -C "$deps/src/zlib" --strip-components=1
  (cd "$deps/src/zlib" && emconfigure ./configure --static --prefix="$prefix" >/dev/null &&
    emmake make -j"${JOBS:-2}" libz.a >/dev/null && emmake make install >/dev/null)
  touch "$prefix/.zlib-$sum"
fi
zlib=(-DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a")

read -r tarball sum <<<"$(dep libzip)"
# Only what reads a workbook: deflate through zlib, no other compression,
# no encryption, no tools. Its checks of type sizes run a program, which
# under emscripten's emulator answers nonsense: the sizes of wasm32 given.
build_dep libzip "$tarball" "$sum" "${zlib[@]}" -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_SIZE_T=4 \
  -DHAVE_SIZEOF_SIZE_T=TRUE -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF \
  -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF

read -r tarball sum <<<"$(dep pugixml)"
build_dep pugixml "$tarball" "$sum" -DPUGIXML_BUILD_TESTS=OFF
