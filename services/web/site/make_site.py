#!/usr/bin/env python3
"""Puts the browser build's site together: the programs, the data package, the scripts and the
icons under content-hashed names (safe to cache for ever), the pages, the manifest and the service
worker under their own names (always revalidated), and a .gz and (with Debian's `brotli`) a .br
copy of every file worth compressing.

    make_site.py --build BUILD_WEB --pages PAGE_SOURCES --icons HOST_ICONS --mqtt MQTT_PACKAGE --out SITE
                 --programs P...

MQTT_PACKAGE is npm's `mqtt` (installed by `make deps-web`): its browser bundle carries the game's
online messages over WebSockets.
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

TITLES = {"rumblefort": "Rumblefort", "pixsmith": "Pixsmith"}
DESCRIPTIONS = {
    "index": "A chess variant for two players on one keyboard, with animated king-kill scenes, and the "
             "pixel editor of its pieces, in their period 320 x 200 graphics, in the browser.",
    "rumblefort": "Rumblefort: a chess variant for two players at one keyboard (or against the computer), "
                  "with animated king-kill scenes and all-time records.",
    "pixsmith": "Pixsmith: the pixel editor of Rumblefort's piece pictures.",
}
SCRIPTS = ["page.js", "pad.js", "gamepads.js", "records.js", "offline.js", "load.js"]
# load.js loads these after SCRIPTS, before the program, only for a friend game.
ONLINE_SCRIPTS = {"rumblefort": ["mqtt.min.js", "online.js"]}
# Files the service worker keeps only once a page has asked for them: a game at one keyboard never
# needs the online code.
ON_DEMAND = ["mqtt.min.js", "mqtt-LICENSE.txt", "online.js"]
COMPRESSED = (".js", ".wasm", ".data", ".css", ".html", ".webmanifest", ".svg")
THEME = "#111111"
ICON_SIZES = [32, 64, 128, 256]
HASH_LENGTH = 12  # hex digits of SHA-256 in a file's name


def content_hash(data):
    return hashlib.sha256(data).hexdigest()[:HASH_LENGTH]


class Site:
    def __init__(self, out):
        self.out = out
        self.names = {}  # source name -> name in the site
        self.files = []  # every file the site serves, for the service worker

    def put(self, name, data, hashed):
        if hashed:
            stem, ext = name.split(".", 1)
            name_out = f"{stem}.{content_hash(data)}.{ext}"
        else:
            name_out = name
        with open(os.path.join(self.out, name_out), "wb") as f:
            f.write(data)
        self.names[name] = name_out
        self.files.append(name_out)
        return name_out


def fill(template, values):
    for key, value in values.items():
        template = template.replace("{{" + key + "}}", value)
    if "{{" in template:
        raise SystemExit(f"make_site.py: a placeholder is left unfilled: {template[template.index('{{'):][:40]}")
    return template


def head_tags(site, page, title, url_name):
    return "\n".join([
        f'<meta name="description" content="{DESCRIPTIONS[page]}">',
        f'<meta name="theme-color" content="{THEME}">',
        f'<meta property="og:title" content="{title}">',
        f'<meta property="og:description" content="{DESCRIPTIONS[page]}">',
        '<meta property="og:type" content="website">',
        f'<meta property="og:image" content="{site.names["icon-256.png"]}">',
        f'<meta name="twitter:card" content="summary">',
        f'<link rel="icon" type="image/png" sizes="32x32" href="{site.names["icon-32.png"]}">',
        f'<link rel="apple-touch-icon" href="{site.names["icon-256.png"]}">',
        '<link rel="manifest" href="manifest.webmanifest">',
        f'<link rel="stylesheet" href="{site.names["page.css"]}">',
    ])


def compress(path):
    data = open(path, "rb").read()
    with open(path + ".gz", "wb") as f:
        f.write(gzip.compress(data, compresslevel=9, mtime=0))
    if shutil.which("brotli"):
        subprocess.run(["brotli", "--best", "--force", "--keep", "--output=" + path + ".br", path], check=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True)
    parser.add_argument("--pages", required=True)
    parser.add_argument("--icons", required=True)
    parser.add_argument("--mqtt", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--programs", nargs="+", required=True)
    a = parser.parse_args()

    tmp = a.out + ".new"
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(tmp)
    site = Site(tmp)
    read = lambda folder, name: open(os.path.join(folder, name), "rb").read()

    for size in ICON_SIZES:
        site.put(f"icon-{size}.png", read(os.path.join(a.icons, f"{size}x{size}"), "org.rumblefort.Rumblefort.png"), True)
    site.put("page.css", read(a.pages, "page.css"), True)
    for script in SCRIPTS:
        site.put(script, read(a.pages, script), True)
    bundle = os.path.join(a.mqtt, "dist", "mqtt.min.js")
    if not os.path.isfile(bundle):
        raise SystemExit(f"make_site.py: no {bundle}: `make deps-web` installs it")
    site.put("mqtt.min.js", read(a.mqtt, "dist/mqtt.min.js"), True)
    site.put("mqtt-LICENSE.txt", read(a.mqtt, "LICENSE.md"), False)
    site.put("online.js", read(a.pages, "online.js"), True)
    site.put("friend.js", read(a.pages, "friend.js"), True)
    site.put("defaults.data", read(a.build, "defaults.data"), True)
    site.put("defaults.js", read(a.build, "defaults.js"), True)
    for program in a.programs:
        site.put(f"{program}.wasm", read(a.build, f"{program}.wasm"), True)
        site.put(f"{program}.js", read(a.build, f"{program}.js"), True)

    index = fill(read(a.pages, "index.html").decode(), {
        "head": head_tags(site, "index", "Rumblefort", "index.html"),
        "offline": site.names["offline.js"],
        "friend": site.names["friend.js"],
    })
    site.put("index.html", index.encode(), False)
    template = read(a.pages, "program.html").decode()
    for program in a.programs:
        files = {"defaults.data": site.names["defaults.data"], f"{program}.wasm": site.names[f"{program}.wasm"]}
        load = {"online": [site.names[s] for s in ONLINE_SCRIPTS.get(program, [])],
                "program": [site.names["defaults.js"], site.names[f"{program}.js"]]}
        page = fill(template, {
            "head": head_tags(site, program, TITLES[program], f"{program}.html"),
            "title": TITLES[program],
            "program": program,
            "files": json.dumps(files),
            "load": json.dumps(load),
            "scripts": "\n".join(f'<script src="{site.names[s]}"></script>' for s in SCRIPTS),
        })
        site.put(f"{program}.html", page.encode(), False)

    manifest = {
        "name": "Rumblefort",
        "short_name": "Rumblefort",
        "description": DESCRIPTIONS["index"],
        "start_url": "rumblefort.html",
        "scope": "./",
        "display": "standalone",
        "orientation": "any",
        "background_color": "#000000",
        "theme_color": THEME,
        "icons": [{"src": site.names[f"icon-{s}.png"], "sizes": f"{s}x{s}", "type": "image/png"} for s in ICON_SIZES],
    }
    site.put("manifest.webmanifest", json.dumps(manifest, indent=2).encode(), False)

    # The service worker keeps one cache per version of the whole site: a new version is cached
    # in full beside the old one before it takes over. It knows every file's SHA-256, so a host
    # serving a file of another version fails the install instead of going into the cache. The
    # version covers the worker's own code too: a changed worker never fills the cache in use.
    digests = {name: hashlib.sha256(read(tmp, name)).hexdigest() for name in sorted(site.files)}
    cached = {"./": digests["index.html"], **digests}
    template = read(a.pages, "sw.js").decode()
    version = content_hash(template.encode() + json.dumps(cached).encode())
    on_demand = sorted(site.names[name] for name in ON_DEMAND)
    worker = fill(template, {"version": version, "files": json.dumps(cached, indent=1), "on_demand": json.dumps(on_demand)})
    site.put("sw.js", worker.encode(), False)

    for name in site.files:
        if name.endswith(COMPRESSED):
            compress(os.path.join(tmp, name))
    shutil.rmtree(a.out, ignore_errors=True)
    os.rename(tmp, a.out)
    print(f"make_site.py: {len(site.files)} files in {a.out}, version {version}"
          + ("" if shutil.which("brotli") else " (no brotli: .gz copies only)"))


if __name__ == "__main__":
    sys.exit(main())
