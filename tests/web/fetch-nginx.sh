#!/bin/sh
# Puts Debian's nginx and its brotli module, unpacked, in DEST (default build-web/nginx), for the
# browser tests to serve the site with README.md's configuration. Unpacked, not installed: an
# installed nginx would start serving port 80 on every address of the machine.
#   tests/web/fetch-nginx.sh [DEST]
set -e
dest=${1:-build-web/nginx}
packages="nginx nginx-common libnginx-mod-http-brotli-static"
[ -x "$dest/usr/sbin/nginx" ] && exit 0
command -v apt-get >/dev/null || { echo "fetch-nginx: not a Debian system: no nginx for the hosting test" >&2; exit 1; }
debs=$(mktemp -d)
trap 'rm -rf "$debs"' EXIT
cd "$debs"
# The package lists may be missing on a fresh machine: read them once, then try again.
apt-get download -q $packages 2>/dev/null || { apt-get update -q && apt-get download -q $packages; }
cd - >/dev/null
mkdir -p "$dest"
for deb in "$debs"/*.deb; do dpkg-deb -x "$deb" "$dest"; done
echo "fetch-nginx: $("$dest/usr/sbin/nginx" -v 2>&1) in $dest"
