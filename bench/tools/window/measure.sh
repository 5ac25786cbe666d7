#!/bin/sh
# Measures the window screen by screen under Xvfb, as in the window's closing figures:
#   bench/tools/window/measure.sh BUILD_DIR OUT_DIR [BINARY_DIR]
# BINARY_DIR (default BUILD_DIR/bin) may hold other builds of rumblefort and pixsmith to compare.
# Needs xvfb, gcc, python3, libsdl2-dev, libx11-dev and libxtst-dev (`make deps-measure`).
# RF_MEASURE=intro measures only the intro, RF_MEASURE_RUNS times (default 5), with the median
# and the spread (to hold against the browser's intro of `make bench-web`).
set -e
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
mkdir -p "$2"
out=$(cd "$2" && pwd)
bin=${3:-$build/bin}
gcc -O2 -shared -fPIC -o "$out/shim.so" "$here/shim.c" -ldl $(pkg-config --cflags sdl2)
gcc -O2 -o "$out/xkey" "$here/xkey.c" -lX11 "$(ls /usr/lib/*/libXtst.so.6 | head -1)"
display=:$((70 + $$ % 20))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb' EXIT
sleep 1
export DISPLAY=$display RF_MEASURE_OUT=$out RF_DATA=$build/data RF_MEASURE_XVFB_PID=$xvfb
if [ "$RF_MEASURE" = intro ]; then
  python3 "$here/scenario.py" intro "$bin/rumblefort" intro
  exit
fi
python3 "$here/firstframe.py" "$bin/rumblefort" first
python3 "$here/scenario.py" game "$bin/rumblefort" game
python3 "$here/frames.py" "$out/game/frames"
python3 "$here/scenario.py" pix "$bin/pixsmith" pixsmith
