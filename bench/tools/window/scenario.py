#!/usr/bin/env python3
"""A tour of rumblefort (or pixsmith) in a window as a player makes it, measuring each screen on
the way; frames are dumped while the logo greys and while the pawn's lightning strikes.
Usage: scenario.py game|pix|intro BINARY TAG (results in $RF_MEASURE_OUT/TAG/results.json)."""
import json, os, shutil, sys, time
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from drive import Run

def walk(r, cur, to):
    keys = []
    while cur[0] < to[0]: keys.append("Down"); cur[0] += 1
    while cur[0] > to[0]: keys.append("Up"); cur[0] -= 1
    while cur[1] < to[1]: keys.append("Right"); cur[1] += 1
    while cur[1] > to[1]: keys.append("Left"); cur[1] -= 1
    for k in keys: r.key(k)

def play(r, moves):
    cur = [1, 1]
    for a, b in moves:
        walk(r, cur, list(a)); r.key("Return", 0.25)
        walk(r, cur, list(b)); r.key("Return", 0.4)

QUEEN = [((2, 5), (4, 5)), ((7, 6), (5, 6)), ((1, 4), (5, 8)), ((7, 1), (6, 1)), ((5, 8), (8, 5))]
PAWN = [((2, 4), (4, 4)), ((7, 5), (5, 5)), ((4, 4), (5, 4)), ((8, 5), (7, 5)), ((2, 1), (3, 1)), ((7, 5), (6, 5)),
        ((5, 4), (6, 5))]

def dump_on(d, on):
    f = os.path.join(d, "on")
    if on: open(f, "w").close()
    elif os.path.exists(f): os.remove(f)

def game(binary, tag, secs=6):
    out = os.path.join(os.environ["RF_MEASURE_OUT"], tag)
    shutil.rmtree(out, ignore_errors=True); os.makedirs(out)
    play_dir = out + "/play"; shutil.copytree(os.environ["RF_DATA"], play_dir)
    dumps = out + "/frames"; os.makedirs(dumps)
    r = Run(binary, play_dir, out + "/presents.log", dump=dumps)
    res = []
    time.sleep(6); res.append(r.measure("intro", secs))
    time.sleep(max(0, 21 - (time.time() - r.t_exec)))
    res.append(r.measure("logo greying", secs))
    os.makedirs(dumps + "/logo")
    dump_on(dumps, True); t0 = time.time(); time.sleep(2); dump_on(dumps, False)
    logo_frames = sorted(os.listdir(dumps)); print(json.dumps({"logo_dump_frames": len([f for f in logo_frames if f.endswith('.ppm')])}))
    for f in logo_frames:
        if f.endswith(".ppm"): os.rename(os.path.join(dumps, f), os.path.join(dumps, "logo", f))
    r.key("x", 0.5)
    res.append(r.measure("key configuration", secs))
    for k in ["Up", "Down", "Left", "Right", "Return"]: r.key(k, 0.15)
    time.sleep(1); res.append(r.measure("main menu", secs))
    r.key("1", 1.5)
    res.append(r.measure("piece choice", secs))
    res.append(r.latency(["Right", "Left"] * 10))
    r.key("Down", 0.2); r.key("Return", 0.5)
    res.append(r.measure("target choice", secs))
    res.append(r.latency(["Down", "Up"] * 10))
    r.key("Return", 0.5)  # own square: the piece stays
    r.key("Up", 0.3)
    play(r, QUEEN)
    time.sleep(6); res.append(r.measure("queen scene", secs))
    r.key("k", 1.0); res.append(r.measure("winner line", secs))
    r.key("k", 1.0); res.append(r.measure("stats frame", secs))
    r.key("k", 1.5); r.key("3", 1.5); res.append(r.measure("records screen", secs))
    r.key("k", 1.5); r.key("1", 1.5)
    play(r, PAWN)
    time.sleep(6); res.append(r.measure("pawn scene", secs))
    os.makedirs(dumps + "/pawn")
    dump_on(dumps, True); time.sleep(2); dump_on(dumps, False)
    for f in sorted(os.listdir(dumps)):
        if f.endswith(".ppm"): os.rename(os.path.join(dumps, f), os.path.join(dumps, "pawn", f))
    r.end()
    json.dump(res, open(out + "/results.json", "w"), indent=1)

def pixsmith(binary, tag, secs=6):
    out = os.path.join(os.environ["RF_MEASURE_OUT"], tag)
    shutil.rmtree(out, ignore_errors=True); os.makedirs(out)
    play_dir = out + "/play"; shutil.copytree(os.environ["RF_DATA"], play_dir)
    r = Run(binary, play_dir, out + "/presents.log")
    res = []
    time.sleep(1.5); res.append(r.measure("pixsmith piece choice", secs))
    r.key("1", 0.5); res.append(r.measure("pixsmith set choice", secs))
    r.key("1", 3.0); res.append(r.measure("pixsmith editing", secs))
    res.append(r.latency(["Right", "Left"] * 10))
    r.end()
    json.dump(res, open(out + "/results.json", "w"), indent=1)

def intro(binary, tag, secs=6):
    """The intro alone, from 6 s after the start, in RF_MEASURE_RUNS fresh runs: median and spread."""
    out = os.path.join(os.environ["RF_MEASURE_OUT"], tag)
    shutil.rmtree(out, ignore_errors=True); os.makedirs(out)
    res = []
    for run in range(int(os.environ.get("RF_MEASURE_RUNS", "5"))):
        play_dir = f"{out}/play{run}"; shutil.copytree(os.environ["RF_DATA"], play_dir)
        r = Run(binary, play_dir, f"{out}/presents{run}.log")
        time.sleep(6); res.append(r.measure("intro", secs))
        r.end()
    def spread(values):
        values = sorted(values)
        return {"median": values[len(values) // 2], "min": values[0], "max": values[-1], "runs": len(values)}
    summary = {"intro_cpu_percent": spread(x["cpu_percent"] for x in res)}
    if all("x_server_cpu_percent" in x for x in res):
        summary["with_x_server_cpu_percent"] = spread(x["cpu_percent"] + x["x_server_cpu_percent"] for x in res)
    print(json.dumps(summary))
    json.dump(res + [summary], open(out + "/results.json", "w"), indent=1)

if __name__ == "__main__":
    which, binary, tag = sys.argv[1:4]
    {"game": game, "pix": pixsmith, "intro": intro}[which](binary, tag)
