#!/usr/bin/env python3
"""Exec to the first frames: the window's first (black) frame, the program's first frame and the
first frame with a pixel that is not black, from every frame dumped during the first second."""
import os, shutil, sys, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive import Run
from frames import read
def first(binary, tag):
    out = os.path.join(os.environ["RF_MEASURE_OUT"], tag); shutil.rmtree(out, ignore_errors=True); os.makedirs(out + "/frames")
    shutil.copytree(os.environ["RF_DATA"], out + "/play")
    open(out + "/frames/on", "w").close()
    r = Run(binary, out + "/play", out + "/presents.log", dump=out + "/frames")
    time.sleep(1.0)
    os.remove(out + "/frames/on")
    p = r.presents()
    r.end()
    names = sorted(n for n in os.listdir(out + "/frames") if n.endswith(".ppm"))
    for k, n in enumerate(names):
        w, h, px = read(out + "/frames/" + n)
        if any(px):
            return [round(1000 * (x - r.t_exec), 1) for x in (p[0], p[1], p[k])]
    return [round(1000 * (x - r.t_exec), 1) for x in p[:2]]
for binary, tag in [(sys.argv[1], sys.argv[2])]:
    for i in range(5):
        print(tag, "ms after exec: window's first frame, program's first frame, first visible pixel:", first(binary, f"{tag}{i}"), flush=True)
