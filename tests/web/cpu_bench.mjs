// Measures what the browser build costs in headless chromium (not a test: figures to read):
// processor time of all of chromium's processes and the page's main-thread busy time on waiting and
// animated screens, beside an empty page, and how long a level-5 computer move takes beside the
// native program's headless run of the same keys.
// Usage: node cpu_bench.mjs [SITE_FOLDER]  (default build-web/site; `make bench-web`)
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { clock, controls, dataFolder, freePort, nativeBuild, root, text, work } from "./harness.mjs";

const siteFolder = path.resolve(process.argv[2] || path.join(root, process.env.WEB || "build-web", "site"));
const seconds = Number(process.env.RF_BENCH_SECONDS || 10);
const tick = 100;  // clock ticks a second in /proc/PID/stat
const sleep = (s) => new Promise((r) => setTimeout(r, s * 1000));

// Processor seconds of a process and all its descendants.
function treeCpu(rootPid) {
  const parents = new Map(), cpu = new Map();
  for (const d of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(+d, +f[1]);
      cpu.set(+d, (+f[11] + +f[12]) / tick);
    } catch {}
  }
  let total = 0;
  for (const [pid, t] of cpu) {
    for (let p = pid; p > 1; p = parents.get(p)) if (p === rootPid) { total += t; break; }
  }
  return total;
}

async function measure(browser, page, what) {
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const c0 = treeCpu(browser.process().pid), t0 = await task(), w0 = Date.now();
  await sleep(seconds);
  const c1 = treeCpu(browser.process().pid), t1 = await task(), w1 = Date.now();
  const wall = (w1 - w0) / 1000;
  const result = { what, cpuPercent: +(100 * (c1 - c0) / wall).toFixed(2), mainThreadPercent: +(100 * (t1 - t0) / wall).toFixed(2) };
  console.log(JSON.stringify(result));
  return result;
}

async function keys(page, list) {
  for (const k of list) { await page.keyboard.press(k); await sleep(0.3); }
}

function nativeSeconds(args, tokens) {
  const folder = dataFolder(`bench-${Math.random().toString(36).slice(2)}`);
  fs.writeFileSync(path.join(folder, "keys.txt"), tokens.join(" ") + "\n");
  const t0 = process.hrtime.bigint();
  try {
    execFileSync(path.join(nativeBuild, "bin", "rumblefort"), ["--headless", "--keys", "keys.txt", "--clock", clock, ...args], { cwd: folder, stdio: "pipe" });
  } catch {}
  return Number(process.hrtime.bigint() - t0) / 1e9;
}

async function main() {
  const port = await freePort();
  const server = spawn("python3", [path.join(root, "services/web/site/serve.py"), siteFolder, "--port", String(port)], { stdio: "ignore" });
  await sleep(1);
  const site = `http://127.0.0.1:${port}`;
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking", "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: "/usr/bin/chromium", headless: true, args, userDataDir: path.join(work, "bench-profile"),
                                           defaultViewport: { width: 1280, height: 960 } });
  try {
    const page = await browser.newPage();
    await page.goto("about:blank");
    await sleep(2);
    const empty = await measure(browser, page, "empty page");
    await page.goto(`${site}/rumblefort.html`);
    await sleep(1.5);
    const intro = await measure(browser, page, "intro (animated)");
    await sleep(Math.max(0, 22 - seconds - 1.5));  // the logo is waiting for a key by then
    await keys(page, ["x", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Enter"]);
    await sleep(2);
    const menu = await measure(browser, page, "main menu (waiting)");
    await keys(page, ["1"]);
    await sleep(2);
    const choice = await measure(browser, page, "piece choice (waiting)");
    console.log(JSON.stringify({ aboveEmptyPage: { menu: +(menu.cpuPercent - empty.cpuPercent).toFixed(2),
                                                   pieceChoice: +(choice.cpuPercent - empty.cpuPercent).toFixed(2),
                                                   intro: +(intro.cpuPercent - empty.cpuPercent).toFixed(2) } }));
    await page.close();

    // A level-5 move: from the menu's "1" to the person's turn, in lockstep (no pacing), less the
    // same without the computer; natively the same keys in a headless run.
    const move = async (query) => {
      const p = await browser.newPage();
      await p.goto(`${site}/rumblefort.html?clock=${clock}&lockstep=1${query}`);
      await p.waitForFunction(() => typeof Module !== "undefined" && Module.rfWaiting === true, { timeout: 60000, polling: 5 });
      for (const k of ["x", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Enter"]) {
        const w = await p.evaluate(() => Module.rfWaits);
        await p.keyboard.press(k);
        await p.waitForFunction((n) => Module.rfWaiting && Module.rfWaits > n, { timeout: 60000, polling: 5 }, w);
      }
      const w = await p.evaluate(() => Module.rfWaits);
      const t0 = Date.now();
      await p.keyboard.press("1");
      await p.waitForFunction((n) => Module.rfWaiting && Module.rfWaits > n, { timeout: 600000, polling: 5 }, w);
      const s = (Date.now() - t0) / 1000;
      await p.close();
      return s;
    };
    const tokens = [...controls.map((t) => (typeof t === "string" ? t : JSON.stringify(t.text))), '"1"'];
    const runs = 3;
    const browserMove = [], nativeMove = [];
    for (let i = 0; i < runs; ++i) {
      browserMove.push((await move("&computer=1&level=5")) - (await move("")));
      nativeMove.push(nativeSeconds(["--computer", "1", "--level", "5"], tokens) - nativeSeconds([], tokens));
    }
    const best = (a) => Math.min(...a);
    console.log(JSON.stringify({ level5MoveSeconds: { browser: browserMove.map((x) => +x.toFixed(3)), native: nativeMove.map((x) => +x.toFixed(3)),
                                                      ratioOfBest: +(best(browserMove) / best(nativeMove)).toFixed(2) } }));
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
