#!/usr/bin/env python3
"""scripts/web_server.py over real connections: compressed files sent only where the browser
takes them and the copy is current, the isolation headers, and no path out of the served
folders (dot segments, their escapes, links, strange bytes, script names the page refuses)."""
import gzip
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WASM = bytes(range(256)) * 64


class WebServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="parcelhop-server-")
        base = cls.tmp.name
        site, scripts = os.path.join(base, "site"), os.path.join(base, "scripts")
        os.makedirs(os.path.join(site, "sub"))
        os.makedirs(scripts)
        with open(os.path.join(site, "index.html"), "w") as f:
            f.write("<!doctype html>page")
        with open(os.path.join(site, "parcelhop.wasm"), "wb") as f:
            f.write(WASM)
        with open(os.path.join(site, "parcelhop.wasm.gz"), "wb") as f:
            f.write(gzip.compress(WASM))
        # A compressed copy older than its file: a rebuild that did not rewrite it.
        with open(os.path.join(site, "parcelhop.data"), "wb") as f:
            f.write(b"new data")
        with open(os.path.join(site, "parcelhop.data.gz"), "wb") as f:
            f.write(gzip.compress(b"old data"))
        old = time.time() - 3600
        os.utime(os.path.join(site, "parcelhop.data.gz"), (old, old))
        with open(os.path.join(base, "secret.txt"), "w") as f:
            f.write("secret")
        os.symlink(os.path.join(base, "secret.txt"), os.path.join(site, "link.txt"))
        os.symlink(os.path.join(base, "secret.txt"), os.path.join(scripts, "linked.txt"))
        with open(os.path.join(scripts, "level1.txt"), "w") as f:
            f.write("5.0 swipe up\n")
        with socket.socket() as s:
            s.bind(("127.0.0.1", 0))
            cls.port = s.getsockname()[1]
        cls.server = subprocess.Popen(
            [sys.executable, os.path.join(ROOT, "scripts", "web_server.py"), site, "--port",
             str(cls.port), "--scripts", scripts],
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
            env=dict(os.environ, PARCELHOP_WEB_QUIET="1"))
        deadline = time.time() + 10
        while time.time() < deadline:
            try:
                socket.create_connection(("127.0.0.1", cls.port), 1).close()
                break
            except OSError:
                time.sleep(0.05)

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        _, err = cls.server.communicate(timeout=10)
        cls.tmp.cleanup()
        # A request that made the handler fail prints a traceback.
        assert b"Traceback" not in err, err.decode(errors="replace")

    def get(self, path, encoding=None, method="GET"):
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        c.putrequest(method, path, skip_accept_encoding=True)
        if encoding is not None:
            c.putheader("Accept-Encoding", encoding)
        c.endheaders()
        r = c.getresponse()
        body = r.read()
        c.close()
        return r, body

    def test_compressed_only_where_taken_and_current(self):
        cases = [  # Accept-Encoding, sent compressed
            ("gzip, deflate, br", True), ("br;q=1.0, gzip;q=0.8", True), ("*", True),
            (None, False), ("identity", False), ("br", False), ("gzip;q=0", False),
            ("gzip;q=zero", False)]
        for accept, compressed in cases:
            with self.subTest(accept=accept):
                r, body = self.get("/parcelhop.wasm", accept)
                self.assertEqual(r.status, 200)
                self.assertEqual(r.getheader("Content-Type"), "application/wasm")
                self.assertEqual(r.getheader("Vary"), "Accept-Encoding")
                self.assertEqual(r.getheader("Content-Length"), str(len(body)))
                self.assertEqual(r.getheader("Content-Encoding"), "gzip" if compressed else None)
                self.assertEqual(gzip.decompress(body) if compressed else body, WASM)
        r, body = self.get("/parcelhop.data", "gzip")
        self.assertEqual((r.getheader("Content-Encoding"), body), (None, b"new data"))
        r, body = self.get("/parcelhop.wasm", "gzip", method="HEAD")
        self.assertEqual((r.status, r.getheader("Content-Encoding"), body), (200, "gzip", b""))
        # A warm cache asks again and is told nothing changed.
        r, _ = self.get("/parcelhop.wasm", "gzip")
        c = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        c.request("GET", "/parcelhop.wasm",
                  headers={"If-Modified-Since": r.getheader("Last-Modified")})
        self.assertEqual(c.getresponse().status, 304)
        c.close()

    def test_the_page_and_its_isolation(self):
        for path in ("/", "/index.html", "/?script=level1&dt=0.0166"):
            with self.subTest(path=path):
                r, body = self.get(path)
                self.assertEqual((r.status, body), (200, b"<!doctype html>page"))
                self.assertEqual(r.getheader("Cross-Origin-Opener-Policy"), "same-origin")
                self.assertEqual(r.getheader("Cross-Origin-Embedder-Policy"), "require-corp")
        r, body = self.get("/scripts/level1.txt")
        self.assertEqual((r.status, body), (200, b"5.0 swipe up\n"))

    def test_nothing_outside_the_served_folders(self):
        for path in ("/../secret.txt", "/sub/../../secret.txt", "/%2e%2e/secret.txt",
                     "/%2E%2E%2Fsecret.txt", "/sub/%2e%2e/%2e%2e/secret.txt", "/link.txt",
                     "/sub/", "/sub", "/%00", "/index.html%00.txt", "/%ff%fe", "//etc/passwd",
                     "/parcelhop.wasm/", "/scripts/../secret.txt", "/scripts/%2e%2e%2fsecret.txt",
                     "/scripts/linked.txt", "/scripts/level1.json", "/scripts/a%20b.txt",
                     "/scripts/sub/level1.txt", "/scripts/", "/missing.js", "\\..\\secret.txt"):
            with self.subTest(path=path):
                r, body = self.get(path)
                self.assertIn(r.status, (400, 404))
                self.assertNotIn(b"secret", body)


if __name__ == "__main__":
    unittest.main()
