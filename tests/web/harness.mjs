// What the browser tests share: native headless runs to compare with, the site's server, a
// player that types keys into a page in lockstep, and the checks.
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { readIndexedPng } from "./png.mjs";

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
export const nativeBuild = path.resolve(root, process.env.BUILD || "build");
export const webBuild = path.resolve(root, process.env.WEB || "build-web");
export const clock = "12:00:00";
export const work = fs.mkdtempSync(path.join(os.tmpdir(), "rf-web-test-"));

// --- key sequences: "name" a named key, text("x") typed characters, snap("name") a screen,
// tap(row, col) a tap on a board square (31 x 21 pixels, square (1, 1) at pixel (31, 21)) ---
export const text = (chars) => ({ text: chars });
export const snap = (name) => ({ snap: name });
export const tap = (row, col) => ({ tap: { x: 31 * col + 15, y: 21 * row + 10 } });
export const repeat = (key, n) => Array(n).fill(key);
export const controls = [text("x"), "up", "down", "left", "right", "enter"];  // the logo's key, the five keys
export const knightTakesKing = ["right", "enter", ...repeat("down", 7), ...repeat("right", 3), "enter"];  // (1,2) to (8,5)
export const scriptToken = (t) => (typeof t === "string" ? t : t.text !== undefined ? JSON.stringify(t.text)
                                   : t.tap ? `tap ${t.tap.x} ${t.tap.y}` : `snap ${t.snap}`);
const domKeys = { up: "ArrowUp", down: "ArrowDown", left: "ArrowLeft", right: "ArrowRight", enter: "Enter", space: "Space", esc: "Escape" };

// --- native headless runs ---
export function dataFolder(name) {
  const folder = path.join(work, name);
  fs.mkdirSync(folder);
  for (const file of fs.readdirSync(path.join(nativeBuild, "data"))) fs.copyFileSync(path.join(nativeBuild, "data", file), path.join(folder, file));
  return folder;
}
export function runNative(program, folder, tokens, options = []) {
  fs.writeFileSync(path.join(folder, "keys.txt"), tokens.map(scriptToken).join(" ") + "\n");
  const snaps = path.join(folder, "snaps");
  fs.rmSync(snaps, { recursive: true, force: true });
  fs.mkdirSync(snaps);
  try {
    execFileSync(path.join(nativeBuild, "bin", program), ["--headless", "--keys", "keys.txt", "--snapshots", "snaps", "--clock", clock, ...options],
                 { cwd: folder, stdio: "pipe" });
  } catch (e) {
    if (e.status !== 0 && e.status !== 3) throw new Error(`native ${program}: status ${e.status}: ${e.stderr}`);
  }
  const shots = {};
  for (const t of tokens) if (t.snap) shots[t.snap] = readIndexedPng(path.join(snaps, t.snap + ".png"));
  return shots;
}

// --- the browser ---
let failures = 0;
export const failed = () => failures;
export function check(ok, what) {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}`);
  if (!ok) failures++;
  return ok;
}

export async function freePort() {
  return new Promise((resolve) => {
    const server = net.createServer();
    server.listen(0, "127.0.0.1", () => { const { port } = server.address(); server.close(() => resolve(port)); });
  });
}

export async function serve(port, folder = webBuild) {
  const server = spawn("make", ["-s", "-C", root, "serve-web", `PORT=${port}`, `WEB=${folder}`], { detached: true, stdio: "ignore" });
  for (let i = 0; i < 100; ++i) {
    try {
      const response = await fetch(`http://127.0.0.1:${port}/index.html`);
      if (response.ok) return server;
    } catch {}
    await new Promise((r) => setTimeout(r, 100));
  }
  process.kill(-server.pid);
  throw new Error("make serve-web did not answer");
}

// One page of one program, played key by key in lockstep: each key goes in only when the program
// waits at a poll with no key left, as a key script's keys come in a headless run.
export class Player {
  constructor(page) {
    this.page = page;
    this.errors = [];
    page.on("console", (m) => { if (m.type() === "error") this.errors.push(m.text()); });
    page.on("pageerror", (e) => this.errors.push(e.message));
  }
  async open(url) {
    await this.page.goto(url);
    await this.page.waitForFunction(() => typeof Module !== "undefined" && Module.rfWaiting === true, { timeout: 60000 });
  }
  async waitForNextWait(waits) {
    await this.page.waitForFunction((n) => Module.rfWaiting === true && Module.rfWaits > n, { timeout: 60000 }, waits);
  }
  // Where a pixel of the program's screen lies on the page, in CSS pixels.
  async pixelOnPage(point) {
    return this.page.evaluate((p) => {
      const c = Module.canvas, r = c.getBoundingClientRect();
      return { x: r.left + (p.x + 0.5) * r.width / c.width, y: r.top + (p.y + 0.5) * r.height / c.height };
    }, point);
  }
  async tapScreen(point) {
    const at = await this.pixelOnPage(point);
    await this.page.mouse.click(at.x, at.y);
  }
  async press(token) {
    if (token.tap) {
      const waits = await this.page.evaluate(() => Module.rfWaits);
      await this.tapScreen(token.tap);
      return this.waitForNextWait(waits);
    }
    const keys = typeof token === "string" ? [domKeys[token]] : [...token.text];
    for (const key of keys) {
      const waits = await this.page.evaluate(() => Module.rfWaits);
      await this.page.keyboard.press(key);
      await this.waitForNextWait(waits);
    }
  }
  // The shown frame: the indices the backend drew, and the canvas's own pixels.
  async screen() {
    return this.page.evaluate(() => {
      const f = Module.rfFrame, c = Module.canvas;
      const rgba = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
      return { width: f.width, height: f.height, canvasWidth: c.width, canvasHeight: c.height,
               indices: Array.from(f.indices), rgba: Array.from(rgba), text: Module.rfText };
    });
  }
  async play(tokens) {
    const shots = {};
    for (const t of tokens) {
      if (t.snap) shots[t.snap] = await this.screen(t.snap);
      else await this.press(t);
    }
    return shots;
  }
}

// RF_WEB_SHOTS=FOLDER keeps pictures of the whole page at the moments compared, to look at.
export const shotsFolder = process.env.RF_WEB_SHOTS;
export async function keepPicture(page, name) {
  if (shotsFolder) await page.screenshot({ path: `${shotsFolder}/${name}.png` });
}

// The pad's button for each token: its accessible name is the key.
const padNames = { up: "Up", down: "Down", left: "Left", right: "Right", enter: "Enter", space: "Space", esc: "Esc" };
export const padName = (t) => (typeof t === "string" ? padNames[t] : t.text);
export const padButton = async (page, name) => {
  const button = await page.$(`::-p-aria([name="${name}"][role="button"])`);
  if (!button) throw new Error(`no pad button named ${name}`);
  return button;
};

// Presses keys by tapping the pad's buttons, and taps the screen by touch. The keys that end the
// program are tapped twice (the pad asks once more).
export class TouchPlayer extends Player {
  constructor(page, pictures = "phone-portrait") {
    super(page);
    this.pictures = pictures;
  }
  async screen(name) {
    if (name) await keepPicture(this.page, `${this.pictures}-${name}`);
    return super.screen();
  }
  async tapScreen(point) {
    const at = await this.pixelOnPage(point);
    await this.page.touchscreen.tap(at.x, at.y);
  }
  async press(token) {
    if (token.tap) return super.press(token);
    const name = padName(token);
    const button = await padButton(this.page, name);
    const waits = await this.page.evaluate(() => Module.rfWaits);
    await button.tap();
    if (await this.page.evaluate((b) => b.classList.contains("asking"), button)) await button.tap();
    await this.waitForNextWait(waits);
  }
}

// Compares a browser screen with a native snapshot: the indices, and the canvas against the
// native palette's colours.
export function sameScreen(shot, native, what) {
  if (!check(shot.width === native.width && shot.height === native.height && shot.canvasWidth === native.width &&
             shot.canvasHeight === native.height, `${what}: ${shot.canvasWidth} x ${shot.canvasHeight} canvas, native ${native.width} x ${native.height}`))
    return false;
  let wrongIndex = 0, wrongColour = 0;
  for (let i = 0; i < native.indices.length; ++i) {
    if (shot.indices[i] !== native.indices[i]) wrongIndex++;
    const c = native.indices[i] * 3;
    if (shot.rgba[4 * i] !== native.palette[c] || shot.rgba[4 * i + 1] !== native.palette[c + 1] ||
        shot.rgba[4 * i + 2] !== native.palette[c + 2] || shot.rgba[4 * i + 3] !== 255) wrongColour++;
  }
  return check(wrongIndex === 0 && wrongColour === 0, `${what}: the same as the native run (${wrongIndex} indices, ${wrongColour} canvas colours differ)`);
}

export const differs = (a, b) => a.indices.some((v, i) => v !== b.indices[i]);

