#!/usr/bin/env python3
"""Runs rumblefort or pixsmith in a window (DISPLAY) and measures a screen at a time: processor
time from /proc/PID/task/*/schedstat (the process's own, whatever else runs), wake-ups (context
switches of all its threads), presents (from the shim's log), resident memory."""
import glob, json, os, subprocess, sys, time

TOOLS = os.environ["RF_MEASURE_OUT"]  # where measure.sh built shim.so and xkey

def task_sum(pid, field):
    total = 0
    for t in glob.glob(f"/proc/{pid}/task/*"):
        try:
            if field == "cpu":
                total += int(open(t + "/schedstat").read().split()[0])
            else:
                for line in open(t + "/status"):
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total

def status(pid, key):
    for line in open(f"/proc/{pid}/status"):
        if line.startswith(key + ":"):
            return int(line.split()[1])
    return 0

class Run:
    def __init__(self, binary, workdir, log, args=(), dump=None, extra_env=None):
        env = dict(os.environ)
        env["LD_PRELOAD"] = TOOLS + "/shim.so"
        env["SHIM_LOG"] = log
        if dump:
            os.makedirs(dump, exist_ok=True)
            env["SHIM_DUMP"] = dump
        env.update(extra_env or {})
        self.log = log
        self.t_exec = time.time()
        self.proc = subprocess.Popen([binary, *args], cwd=workdir, env=env)
        self.keys = subprocess.Popen([TOOLS + "/xkey"], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        self.sent = []

    def presents(self):
        try:
            return [float(l.split()[0]) for l in open(self.log) if l.strip()]
        except OSError:
            return []

    def key(self, name, gap=0.08):
        self.keys.stdin.write(name + "\n")
        self.keys.stdin.flush()
        t = float(self.keys.stdout.readline())
        self.sent.append((name, t))
        time.sleep(gap)
        return t

    def measure(self, label, seconds):
        pid = self.proc.pid
        # The X server's work for the window too (RF_MEASURE_XVFB_PID, set by measure.sh): in a
        # browser the compositor that does it is among the browser's own processes.
        xvfb = int(os.environ.get("RF_MEASURE_XVFB_PID", "0"))
        c0, s0, t0 = task_sum(pid, "cpu"), task_sum(pid, "sw"), time.time()
        x0 = task_sum(xvfb, "cpu") if xvfb else 0
        time.sleep(seconds)
        c1, s1, t1 = task_sum(pid, "cpu"), task_sum(pid, "sw"), time.time()
        x1 = task_sum(xvfb, "cpu") if xvfb else 0
        p = [x for x in self.presents() if t0 <= x < t1]
        gaps = [b - a for a, b in zip(p, p[1:])]
        r = {"screen": label, "seconds": round(t1 - t0, 2), "cpu_percent": round(100 * (c1 - c0) / 1e9 / (t1 - t0), 3),
             "wakeups_per_s": round((s1 - s0) / (t1 - t0), 1), "presents_per_s": round(len(p) / (t1 - t0), 1),
             "rss_mib": round(status(pid, "VmRSS") / 1024, 1), "threads": len(glob.glob(f"/proc/{pid}/task/*"))}
        if xvfb:
            r["x_server_cpu_percent"] = round(100 * (x1 - x0) / 1e9 / (t1 - t0), 3)
        if len(gaps) > 5:
            gaps.sort()
            r["gap_ms_p5_p50_p95"] = [round(1000 * gaps[int(len(gaps) * q)], 2) for q in (0.05, 0.5, 0.95)]
        print(json.dumps(r), flush=True)
        return r

    def latency(self, keys_, gap=0.35):
        lat = []
        for k in keys_:
            t = self.key(k, gap)
            after = [x for x in self.presents() if x > t]
            if after:
                lat.append(1000 * (after[0] - t))
        lat.sort()
        r = {"key_to_present_ms": {"n": len(lat), "min": round(lat[0], 2), "median": round(lat[len(lat) // 2], 2),
                                    "max": round(lat[-1], 2)}} if lat else {"key_to_present_ms": None}
        print(json.dumps(r), flush=True)
        return r

    def end(self):
        r = {"peak_rss_mib": round(status(self.proc.pid, "VmHWM") / 1024, 1)}
        self.proc.kill()
        self.proc.wait()
        self.keys.stdin.close()
        self.keys.wait()
        print(json.dumps(r), flush=True)
