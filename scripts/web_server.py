#!/usr/bin/env python3
"""Serves the browser build on localhost, cross-origin isolated as its threads need.

    web_server.py SITE_DIR [--port N] [--scripts DIR]

--scripts also serves DIR's *.txt input scripts under /scripts/ (tests only; the shipped
page has none). Only files under the two folders are served, never a listing.
"""
import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    scripts_dir = None
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream", ".json": "application/json"}

    def end_headers(self):
        # SharedArrayBuffer (the game's worker threads) needs an isolated page.
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def translate_path(self, path):
        clean = path.split("?", 1)[0].split("#", 1)[0]
        if self.scripts_dir and clean.startswith("/scripts/"):
            name = os.path.basename(clean)
            return os.path.join(self.scripts_dir, name) if name.endswith(".txt") else ""
        return super().translate_path(path)

    def list_directory(self, path):
        self.send_error(404)
        return None

    def log_message(self, fmt, *args):
        if os.environ.get("PARCELHOP_WEB_QUIET") != "1":
            super().log_message(fmt, *args)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("site")
    ap.add_argument("--port", type=int, default=8080)
    ap.add_argument("--scripts")
    a = ap.parse_args()
    if not os.path.isfile(os.path.join(a.site, "index.html")):
        sys.exit(f"web_server.py: no index.html in {a.site} (build with scripts/web.sh)")
    Handler.scripts_dir = os.path.abspath(a.scripts) if a.scripts else None
    handler = functools.partial(Handler, directory=os.path.abspath(a.site))
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler)
    print(f"Parcelhop is at http://127.0.0.1:{a.port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
