// Measures what the browser build costs in headless chromium (not a test: figures to read):
// processor time of all of chromium's processes and the page's main-thread busy time on waiting and
// animated screens, beside an empty page and a page that only presents as many frames as the
// intro, and how long a level-5 computer move takes beside the native program
// (bench/tools/level_move.cpp in both builds).
// Usage: node cpu_bench.mjs [SITE_FOLDER]  (default build-web/site; `make bench-web`);
// RF_BENCH_RUNS (default 5) windows a figure, given as median and spread (lowest, highest).
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { freePort, nativeBuild, root, webBuild, work } from "./harness.mjs";

const siteFolder = path.resolve(process.argv[2] || path.join(webBuild, "site"));
// Each figure is the median of RF_BENCH_RUNS windows (the machine may be shared and noisy: the
// spread says how much to trust it).
const runs = Number(process.env.RF_BENCH_RUNS || 5);
// A waiting screen costs little: longer windows (RF_BENCH_WAIT_SECONDS) tell it from the empty page.
const waitSeconds = Number(process.env.RF_BENCH_WAIT_SECONDS || 20);
const sleep = (s) => new Promise((r) => setTimeout(r, s * 1000));
// The page's screen then shows at 960 x 720, the size of the window that `make bench-window`
// measures on its 1280 x 1024 display: the same screen at the same size.
const viewport = { width: 1000, height: 780 };

// A page that does nothing but what any animation's frame costs the browser: a timer wakes it,
// and it puts an 8 x 8 rectangle on a canvas drawn as the game's is (same size, desynchronized,
// stretched with sharp pixels), `perSecond` times a second. What the browser costs for presenting
// that many frames, whatever a program draws in them.
function framesOnlyPage(perSecond) {
  return `<!doctype html><style>body{margin:0;background:#000}canvas{width:957px;height:718px;image-rendering:pixelated}</style>
<canvas width="640" height="350"></canvas><script>
const canvas = document.querySelector("canvas"), context = canvas.getContext("2d", { alpha: false, desynchronized: true });
const image = new ImageData(640, 350); let n = 0;
(function step() {
  setTimeout(step, ${1000 / perSecond});
  n++; const x = (n * 8) % 632, y = (n * 8) % 342; image.data[(y * 640 + x) * 4] = n & 255;
  context.putImageData(image, 0, 0, x, y, 8, 8);
})();
</script>`;
}

// Processor seconds of a process and all its descendants: their threads' run time in nanoseconds
// (/proc/PID/task/TID/schedstat, as the window's measuring kit reads it), finer than the clock ticks
// of /proc/PID/stat.
function treeCpu(rootPid) {
  const parents = new Map();
  for (const d of fs.readdirSync("/proc")) {
    if (!/^\d+$/.test(d)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${d}/stat`, "utf8");
      parents.set(+d, +stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
    } catch {}
  }
  let total = 0;
  for (const pid of parents.keys()) {
    let p = pid;
    while (p > 1 && p !== rootPid) p = parents.get(p);
    if (p !== rootPid) continue;
    try {
      for (const t of fs.readdirSync(`/proc/${pid}/task`))
        total += Number(fs.readFileSync(`/proc/${pid}/task/${t}/schedstat`, "utf8").split(" ")[0]) / 1e9;
    } catch {}
  }
  return total;
}

// The median and the spread (lowest, highest) of a list of figures.
function summary(list) {
  const s = [...list].sort((a, b) => a - b);
  const m = s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
  return { median: +m.toFixed(2), min: +s[0].toFixed(2), max: +s[s.length - 1].toFixed(2), runs: s.length };
}

// One window of `length` seconds: all of chromium's processes, and the page's main thread.
async function oneWindow(browser, page, length) {
  const cdp = await page.createCDPSession();
  await cdp.send("Performance.enable");
  const task = async () => (await cdp.send("Performance.getMetrics")).metrics.find((m) => m.name === "TaskDuration").value;
  const c0 = treeCpu(browser.process().pid), t0 = await task(), w0 = Date.now();
  await sleep(length);
  const c1 = treeCpu(browser.process().pid), t1 = await task(), w1 = Date.now();
  await cdp.detach();
  const wall = (w1 - w0) / 1000;
  return { cpu: 100 * (c1 - c0) / wall, main: 100 * (t1 - t0) / wall };
}

// `runs` windows one after another on a screen that stays as it is.
async function measure(browser, page, what) {
  const windows = [];
  for (let i = 0; i < runs; ++i) windows.push(await oneWindow(browser, page, waitSeconds));
  return report(what, windows);
}

function report(what, windows) {
  const result = { what, cpuPercent: summary(windows.map((w) => w.cpu)), mainThreadPercent: summary(windows.map((w) => w.main)) };
  if (windows[0].framesPerSecond !== undefined) result.framesPerSecond = summary(windows.map((w) => w.framesPerSecond));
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
                                           defaultViewport: viewport });
  try {
    const page = await browser.newPage();
    await page.goto("about:blank");
    await sleep(2);
    const emptyWindows = [];
    for (let i = 0; i < runs; ++i) emptyWindows.push(await oneWindow(browser, page, waitSeconds));
    const empty = report("empty page", emptyWindows);

    // The intro as the window's measuring kit takes it (bench/tools/window/scenario.py intro):
    // 6 s from the start, one fresh start a run.
    const introWindows = [];
    const introSeconds = 6;
    for (let i = 0; i < runs; ++i) {
      const started = Date.now();
      await page.goto(`${site}/rumblefort.html`);
      await sleep(Math.max(0, 6 - (Date.now() - started) / 1000));
      const frames = () => page.evaluate(() => (Module.rfFrame ? Module.rfFrame.count : 0));
      const f0 = await frames();
      const w = await oneWindow(browser, page, introSeconds);
      w.framesPerSecond = (await frames() - f0) / introSeconds;
      introWindows.push(w);
    }
    const intro = report("intro (animated)", introWindows);
    // The same number of frames presented with nothing else: the part of the intro's figure that
    // no way of drawing them in this browser avoids.
    const introFrames = intro.framesPerSecond.median;
    await page.goto("about:blank");
    await page.setContent(framesOnlyPage(introFrames));
    await sleep(2);
    const floorWindows = [];
    for (let i = 0; i < runs; ++i) floorWindows.push(await oneWindow(browser, page, introSeconds));
    report(`${introFrames} frames a second and nothing else`, floorWindows);
    await page.goto(`${site}/rumblefort.html`);
    await sleep(22);  // the logo is waiting for a key by then
    await keys(page, ["x", "ArrowUp", "ArrowDown", "ArrowLeft", "ArrowRight", "Enter"]);
    await sleep(2);
    const menu = await measure(browser, page, "main menu (waiting)");
    await keys(page, ["1"]);
    await sleep(2);
    const choice = await measure(browser, page, "piece choice (waiting)");
    // The empty page again, so that a machine that got busier or quieter meanwhile shows.
    await page.goto("about:blank");
    await sleep(2);
    for (let i = 0; i < runs; ++i) emptyWindows.push(await oneWindow(browser, page, waitSeconds));
    const emptyAll = report("empty page (before and after)", emptyWindows);
    const above = (r) => +(r.cpuPercent.median - emptyAll.cpuPercent.median).toFixed(2);
    console.log(JSON.stringify({ aboveEmptyPage: { menu: above(menu), pieceChoice: above(choice), intro: above(intro) },
                                 emptyFirst: empty.cpuPercent.median }));
    await page.close();

    // The strongest level's move as the game makes it (bench/tools/level_move.cpp), in a page and
    // natively, one after the other `runs` times.
    const levelPage = path.join(webBuild, "level_move.html");
    if (fs.existsSync(path.join(webBuild, "rf_level_move.wasm"))) {
      fs.writeFileSync(levelPage, '<!doctype html><script>var Module = { canvas: document.createElement("canvas"), print: (t) => { window.rfResult = t; } };</script><script src="rf_level_move.js"></script>');
      const buildPort = await freePort();
      const buildServer = spawn("python3", [path.join(root, "services/web/site/serve.py"), webBuild, "--port", String(buildPort)], { stdio: "ignore" });
      try {
        await sleep(1);
        const sum = (a) => a.reduce((x, y) => x + y, 0);
        const ratios = [], browserMs = [], nativeMs = [];
        for (let i = 0; i < runs; ++i) {
          const p = await browser.newPage();
          await p.goto(`http://127.0.0.1:${buildPort}/level_move.html`);
          await p.waitForFunction(() => window.rfResult, { timeout: 600000, polling: 100 });
          const inPage = JSON.parse(await p.evaluate(() => window.rfResult));
          await p.close();
          const native = JSON.parse(execFileSync(path.join(nativeBuild, "bin", "rf_level_move"), { encoding: "utf8" }));
          browserMs.push(sum(inPage.msPerMove));
          nativeMs.push(sum(native.msPerMove));
          ratios.push(sum(inPage.msPerMove) / sum(native.msPerMove));
          console.log(JSON.stringify({ level5Run: i + 1, browserMs: inPage.msPerMove, nativeMs: native.msPerMove }));
        }
        console.log(JSON.stringify({ level5Move: { browserMsTotal: summary(browserMs), nativeMsTotal: summary(nativeMs), ratio: summary(ratios) } }));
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
