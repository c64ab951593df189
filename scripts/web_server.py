#!/usr/bin/env python3
"""Serves the browser build on localhost, cross-origin isolated as its threads need.

    web_server.py SITE_DIR [--port N] [--scripts DIR]

--scripts also serves DIR's input scripts under /scripts/NAME.txt (tests only; the shipped
page has none), NAME as the page allows it. Only files under the two folders are served (a
path that leaves them, by "..", a link or anything else, is not found), never a listing.
A file with a compressed copy beside it (NAME.gz, as the build writes them, no older than the
file) is sent compressed to a browser that accepts gzip.
"""
import argparse
import email.utils
import functools
import http.server
import os
import re
import sys
import urllib.parse
from http import HTTPStatus

SCRIPT_NAME = re.compile(r"[A-Za-z0-9_-]{1,64}\.txt")


def accepts_gzip(header):
    """Whether an Accept-Encoding value takes gzip (a q of 0 refuses it)."""
    for item in (header or "").split(","):
        coding, _, params = item.strip().partition(";")
        if coding.strip().lower() not in ("gzip", "x-gzip", "*"):
            continue
        q = 1.0
        for p in params.split(";"):
            name, _, value = p.strip().partition("=")
            if name.strip().lower() == "q":
                try:
                    q = float(value)
                except ValueError:
                    q = 0.0
        return q > 0.0
    return False


def inside(path, root):
    """The real path of `path` when it lies under `root` (a real path), else None."""
    real = os.path.realpath(path)
    return real if real == root or real.startswith(root + os.sep) else None


class Handler(http.server.SimpleHTTPRequestHandler):
    site_dir = None     # real paths
    scripts_dir = None
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript",
                      ".data": "application/octet-stream", ".json": "application/json",
                      ".txt": "text/plain", ".gz": "application/gzip"}

    def end_headers(self):
        # SharedArrayBuffer (the game's worker threads) needs an isolated page.
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        self.send_header("Cross-Origin-Resource-Policy", "same-origin")
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def resolve(self):
        """The file a request names, or None: nothing outside the served folders."""
        raw = urllib.parse.urlsplit(self.path).path
        try:
            name = urllib.parse.unquote(raw, errors="strict")
        except UnicodeDecodeError:
            return None
        if "\0" in name:
            return None
        root, rel = self.site_dir, name
        if self.scripts_dir and name.startswith("/scripts/"):
            root, rel = self.scripts_dir, name[len("/scripts/"):]
            if not SCRIPT_NAME.fullmatch(rel):
                return None
        parts = [p for p in rel.split("/") if p not in ("", ".")]
        if ".." in parts:
            return None
        path = inside(os.path.join(root, *parts), root)
        if path and os.path.isdir(path):
            # The site's own address is its page; no other folder is anything.
            return inside(os.path.join(path, "index.html"), root) if not parts else None
        return path if path and os.path.isfile(path) and not rel.endswith("/") else None

    def send_head(self):
        path = self.resolve()
        if path is None:
            self.send_error(HTTPStatus.NOT_FOUND, "File not found")
            return None
        compressed = path + ".gz"
        has_compressed = (os.path.isfile(compressed) and
                          inside(compressed, os.path.dirname(path)) is not None)
        # A copy older than its file is stale (a rebuild that did not rewrite it): never sent.
        gzipped = (has_compressed and accepts_gzip(self.headers.get("Accept-Encoding"))
                   and os.path.getmtime(compressed) >= os.path.getmtime(path))
        try:
            f = open(compressed if gzipped else path, "rb")
        except OSError:
            self.send_error(HTTPStatus.NOT_FOUND, "File not found")
            return None
        try:
            modified = int(os.path.getmtime(path))
            since = self.headers.get("If-Modified-Since")
            if since and "If-None-Match" not in self.headers:
                try:
                    when = email.utils.parsedate_to_datetime(since).timestamp()
                except (TypeError, ValueError, IndexError, OverflowError):
                    when = None
                if when is not None and modified <= when:
                    self.send_response(HTTPStatus.NOT_MODIFIED)
                    if has_compressed:
                        self.send_header("Vary", "Accept-Encoding")
                    self.end_headers()
                    f.close()
                    return None
            self.send_response(HTTPStatus.OK)
            self.send_header("Content-Type", self.guess_type(path))
            self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
            self.send_header("Last-Modified", self.date_time_string(modified))
            if gzipped:
                self.send_header("Content-Encoding", "gzip")
            if has_compressed:
                self.send_header("Vary", "Accept-Encoding")
            self.end_headers()
            return f
        except Exception:
            f.close()
            raise

    def list_directory(self, path):
        self.send_error(HTTPStatus.NOT_FOUND)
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
    Handler.site_dir = os.path.realpath(a.site)
    Handler.scripts_dir = os.path.realpath(a.scripts) if a.scripts else None
    handler = functools.partial(Handler, directory=Handler.site_dir)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", a.port), handler)
    print(f"Parcelhop is at http://127.0.0.1:{a.port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
