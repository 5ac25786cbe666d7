#!/usr/bin/env python3
"""Serves the browser build's site as a real static host does: the precompressed .br or .gz copy
when the browser accepts it (Content-Encoding, Vary), long-lived caching for content-hashed names
and revalidation (no-cache, ETag) for the pages, the manifest and the service worker.

    serve.py SITE_FOLDER [--bind 127.0.0.1] [--port 8000]
"""
import argparse
import email.utils
import hashlib
import http.server
import os
import re
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".css": "text/css; charset=utf-8",
    ".wasm": "application/wasm", ".data": "application/octet-stream", ".png": "image/png",
    ".webmanifest": "application/manifest+json", ".json": "application/json", ".svg": "image/svg+xml",
    ".gz": "application/gzip", ".br": "application/octet-stream",
}
# name.<12 hex digits>.ext: the content's hash, so the file under that name never changes.
HASHED = re.compile(r"\.[0-9a-f]{12}\.[a-z]+$")
ENCODINGS = [("br", ".br"), ("gzip", ".gz")]  # in order of preference


def accepted_encodings(header):
    """The codings an Accept-Encoding header allows (q > 0)."""
    allowed, refused = set(), set()
    for part in (header or "").split(","):
        fields = part.strip().split(";")
        coding = fields[0].strip().lower()
        q = 1.0
        for f in fields[1:]:
            f = f.strip()
            if f.startswith("q="):
                try:
                    q = float(f[2:])
                except ValueError:
                    q = 0.0
        (allowed if q > 0 else refused).add(coding)
    if "*" in allowed:
        allowed |= {c for c, _ in ENCODINGS} - refused
    return allowed


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "rumblefort-serve"
    protocol_version = "HTTP/1.1"

    def do_HEAD(self):
        self.respond(head=True)

    def do_GET(self):
        self.respond(head=False)

    def log_message(self, format, *args):
        if self.server.verbose:
            super().log_message(format, *args)

    def fail(self, code, text):
        body = (text + "\n").encode()
        self.send_response(code)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def respond(self, head):
        root = self.server.root
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        if path.endswith("/"):
            path += "index.html"
        name = os.path.normpath(path).lstrip("/")
        full = os.path.realpath(os.path.join(root, name))
        if not full.startswith(root + os.sep) or not os.path.isfile(full):
            return self.fail(404, "not found")
        ext = os.path.splitext(full)[1]
        served, coding = full, None
        variants = [(c, s) for c, s in ENCODINGS if os.path.isfile(full + s)]
        allowed = accepted_encodings(self.headers.get("Accept-Encoding"))
        for c, suffix in variants:
            if c in allowed:
                served, coding = full + suffix, c
                break
        stat = os.stat(served)
        tag = '"' + hashlib.sha1(f"{served}:{stat.st_size}:{stat.st_mtime_ns}".encode()).hexdigest()[:20] + '"'
        self.send_response(304 if tag in (self.headers.get("If-None-Match") or "") else 200)
        self.send_header("Content-Type", TYPES.get(ext, "application/octet-stream"))
        if coding:
            self.send_header("Content-Encoding", coding)
        if variants:
            self.send_header("Vary", "Accept-Encoding")
        self.send_header("ETag", tag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("Cache-Control", "public, max-age=31536000, immutable" if HASHED.search(name) else "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        if tag in (self.headers.get("If-None-Match") or ""):
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_header("Content-Length", str(stat.st_size))
        self.end_headers()
        if not head:
            with open(served, "rb") as f:
                while chunk := f.read(1 << 16):
                    self.wfile.write(chunk)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("root")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--verbose", action="store_true", help="log every request")
    a = parser.parse_args()
    server = http.server.ThreadingHTTPServer((a.bind, a.port), Handler)
    server.root = os.path.realpath(a.root)
    server.verbose = a.verbose
    print(f"serving {a.root} on http://{a.bind}:{server.server_address[1]}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
