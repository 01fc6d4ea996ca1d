#!/usr/bin/env bash
# Serves the built page (web/dist, made by web/build.sh) on this machine:
#   scripts/serve-web.sh [port]   then open http://127.0.0.1:8035/
# The folder is static: any web server, or any static host, serves it as well.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)/web/dist"
port="${1:-8035}"
[[ -f $root/index.html ]] || { echo "serve-web.sh: $root 还没有生成，请先运行 web/build.sh" >&2; exit 2; }
echo "http://127.0.0.1:$port/"
exec python3 - "$root" "$port" <<'PY'
import functools, http.server, sys
root, port = sys.argv[1], int(sys.argv[2])
class Handler(http.server.SimpleHTTPRequestHandler):
    # The types a browser insists on: wasm compiled as it streams in, the
    # manifest read as one.
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript", ".svg": "image/svg+xml"}
http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=root)).serve_forever()
PY
