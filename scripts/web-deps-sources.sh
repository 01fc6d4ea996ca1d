# Sourced by scripts/install-web-deps.sh and web/build.sh: the C and C++
# libraries the page's class code is built with as WebAssembly, the same
# ones the desktop reads workbooks with, taken as Debian's source packages
# (emscripten's own ports come from elsewhere on the network). Each is
# pinned to its version and its upstream tarball to the SHA-256 its .dsc
# gives, and kept in a cache, so a rebuild fetches nothing.
web_deps_cache=${TOVRENAL_WEB_DEPS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/tovrenal/web-deps}

# package=version  tarball  sha256
web_deps=(
  "zlib=1:1.2.13.dfsg-1 zlib_1.2.13.dfsg.orig.tar.bz2 71feb7947e3c00ef125f83b79a4e529bde31171e5babe48b391f06758d1ab0a1"
  "libzip=1.7.3-1 libzip_1.7.3.orig.tar.xz a60473ffdb7b4260c08bfa19c2ccea0438edac11193c3afbbb1f17fbcf6c6132"
  "pugixml=1.13-0.2 pugixml_1.13.orig.tar.gz 5c5ad5d7caeb791420408042a7d88c2c6180781bf218feca259fd9d840a888e1"
)

# Whether the tarball is in the cache with its checksum.
web_dep_cached() {
  [[ -f $web_deps_cache/$1 ]] && echo "$2  $web_deps_cache/$1" | sha256sum --check --status
}

# Fetches the tarballs not yet cached through apt-get source, with a deb-src
# entry of its own in a private apt configuration: the system's sources
# are left as they are.
fetch_web_deps() {
  local entry package tarball sum missing=()
  for entry in "${web_deps[@]}"; do
    read -r package tarball sum <<<"$entry"
    web_dep_cached "$tarball" "$sum" || missing+=("$package")
  done
  [[ ${#missing[@]} -eq 0 ]] && return 0
  mkdir -p "$web_deps_cache"
  local conf
  conf=$(mktemp -d)
  chmod 755 "$conf"  # apt fetches as its own user
  mkdir -p "$conf/lists/partial" "$conf/cache/archives/partial"
  printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: bookworm\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
    >"$conf/src.sources"
  local apt=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$conf" -o "Dir::State::Lists=$conf/lists"
             -o "Dir::Cache=$conf/cache")
  echo "Fetching the sources of: ${missing[*]}"
  apt-get "${apt[@]}" -qq update
  (cd "$conf" && apt-get "${apt[@]}" -qq source --download-only "${missing[@]}" >/dev/null)
  for entry in "${web_deps[@]}"; do
    read -r package tarball sum <<<"$entry"
    [[ -f $conf/$tarball ]] || continue
    if ! echo "$sum  $conf/$tarball" | sha256sum --check --status; then
      echo "The checksum of $tarball is not the one pinned; nothing kept." >&2
      rm -rf "$conf"
      return 1
    fi
    mv "$conf/$tarball" "$web_deps_cache/"
  done
  rm -rf "$conf"
  for entry in "${web_deps[@]}"; do
    read -r package tarball sum <<<"$entry"
    web_dep_cached "$tarball" "$sum" || { echo "$tarball was not fetched." >&2; return 1; }
  done
}
