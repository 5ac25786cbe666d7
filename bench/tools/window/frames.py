#!/usr/bin/env python3
"""Counts dumped frames that show the logo's spark (a grey pixel painted back in the next frame)
and the pawn scene's lightning (a bolt's starting point lit). Usage: frames.py FRAMES_FOLDER."""
import math, os, sys

def read(path):
    with open(path, "rb") as f:
        data = f.read()
    parts = data.split(b"\n", 3)
    w, h = map(int, parts[1].split())
    return w, h, parts[3]

def grey(px, i):
    r, g, b = px[i], px[i + 1], px[i + 2]
    return r == g == b and 90 <= r <= 165

def spark_frames(folder):
    names = sorted(n for n in os.listdir(folder) if n.endswith(".ppm"))
    frames = [read(os.path.join(folder, n)) for n in names]
    shown = 0
    for (w, h, a), (_, _, b) in zip(frames, frames[1:]):
        # a spark: a grey pixel that is painted back (not grey) in the next frame
        if any(grey(a, i) and not grey(b, i) for i in range(0, w * h * 3, 3)):
            shown += 1
    return shown, len(frames)

def bolt_frames(folder):
    names = sorted(n for n in os.listdir(folder) if n.endswith(".ppm"))
    shown = 0
    for n in names:
        w, h, px = read(os.path.join(folder, n))
        # the two points every bolt starts from: screen (60, 85) and (75, 129); sub-sampled by 3
        # from 960 x 720, screen x -> x, screen y -> (y * 3.6 - 1) / 3
        lit = False
        for sx, sy in ((60, 85), (75, 129)):
            row = math.ceil((sy * 3.6 - 1) / 3)
            i = (row * w + sx) * 3
            lit = lit or any(px[i:i + 3])
        shown += lit
    return shown, len(names)

if __name__ == "__main__":
    base = sys.argv[1]
    print("logo spark frames", spark_frames(base + "/logo"))
    print("pawn bolt frames", bolt_frames(base + "/pawn"))
