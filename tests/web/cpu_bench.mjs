// Measures what the browser build costs in headless chromium (not a test: figures to read):
// processor time of all of chromium's processes and the page's main-thread busy time on waiting and
// animated screens, beside an empty page, and how long a level-5 computer move takes beside the
// native program (bench/tools/level_move.cpp in both builds).
// Usage: node cpu_bench.mjs [SITE_FOLDER]  (default build-web/site; `make bench-web`)
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { freePort, nativeBuild, root, webBuild, work } from "./harness.mjs";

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

    // The strongest level's move as the game makes it (bench/tools/level_move.cpp), in a page and
    // natively.
    const levelPage = path.join(webBuild, "level_move.html");
    if (fs.existsSync(path.join(webBuild, "rf_level_move.wasm"))) {
      fs.writeFileSync(levelPage, '<!doctype html><script>var Module = { canvas: document.createElement("canvas"), print: (t) => { window.rfResult = t; } };</script><script src="rf_level_move.js"></script>');
      const buildPort = await freePort();
      const buildServer = spawn("python3", [path.join(root, "services/web/site/serve.py"), webBuild, "--port", String(buildPort)], { stdio: "ignore" });
      try {
        await sleep(1);
        const p = await browser.newPage();
        await p.goto(`http://127.0.0.1:${buildPort}/level_move.html`);
        await p.waitForFunction(() => window.rfResult, { timeout: 600000, polling: 100 });
        const inPage = JSON.parse(await p.evaluate(() => window.rfResult));
        const native = JSON.parse(execFileSync(path.join(nativeBuild, "bin", "rf_level_move"), { encoding: "utf8" }));
        const sum = (a) => a.reduce((x, y) => x + y, 0);
        console.log(JSON.stringify({ level5Move: { browserMs: inPage.msPerMove, nativeMs: native.msPerMove,
                                                   ratio: +(sum(inPage.msPerMove) / sum(native.msPerMove)).toFixed(2) } }));
      } finally {
        buildServer.kill();
        fs.rmSync(levelPage, { force: true });
      }
    }
  } finally {
    await browser.close();
    server.kill();
    fs.rmSync(work, { recursive: true, force: true });
  }
}

main().catch((e) => { console.error(e); process.exit(1); });
