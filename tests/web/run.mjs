// Plays both programs in Debian's chromium (headless) against `make serve-web`, and checks that
// the browser shows the screens a native headless run of the same keys shows, pixel for pixel.
// Usage: node run.mjs  (from `make test-web`; BUILD and WEB name the native and browser builds).
import fs from "node:fs";
import path from "node:path";
import puppeteer from "puppeteer-core";
import { Player, check, clock, controls, dataFolder, differs, failed, freePort, knightTakesKing, repeat, runNative,
         sameScreen, serve, snap, text, work } from "./harness.mjs";
import { hostingTests } from "./hosting.mjs";
import { clusterTests } from "./cluster.mjs";
import { onlineTests } from "./online.mjs";
import { phoneTests } from "./phone.mjs";
import { touchTests } from "./touch.mjs";
import { keyboardTests } from "./keyboard.mjs";
import { screenTests } from "./screens.mjs";
import { firstVisitTests } from "./first_visit.mjs";
import { recordsTests } from "./records.mjs";
import { updateTests } from "./update.mjs";

const chromium = process.env.CHROMIUM || "/usr/bin/chromium";

const sequences = {
  start: [snap("logo"), text("x"), snap("keys"), "up", "down", "left", "right", "enter", snap("menu"), text("1"), snap("board")],
  game: [...controls, text("1"), snap("board"), ...knightTakesKing, snap("victory"), text("k"), snap("stats"),
         text("k"), snap("menu"), text("3"), snap("records"), text("k"), snap("menu-again")],
  recordsAgain: [...controls, text("3"), snap("records")],
  refusedSave: [...controls, text("1"), ...knightTakesKing, text("k"), snap("stats")],  // then "k": the save
  // Typed letters, Esc and the space bar as the five keys: up w, down s, left Esc, right d, enter space.
  otherKeys: [text("x"), text("w"), text("s"), "esc", text("d"), "space", text("1"), text("d"), "space", text("s"), snap("chosen"),
              "esc", text("w"), snap("moved")],
  edit: [text("1"), text("1"), text("www"), "space", "right", text("c"), "enter"],
  afterBoth: [...controls, text("3"), snap("records"), text("k"), text("1"), snap("board")],
};

async function main() {
  const native = {};
  const gameFolder = dataFolder("game");
  native.start = runNative("rumblefort", dataFolder("start"), sequences.start);
  native.otherKeys = runNative("rumblefort", dataFolder("other-keys"), sequences.otherKeys);
  native.game = runNative("rumblefort", gameFolder, sequences.game);
  native.recordsAgain = runNative("rumblefort", gameFolder, sequences.recordsAgain);  // on the game's records.sav
  const bothFolder = dataFolder("both");  // a picture edited and a game played
  runNative("pixsmith", bothFolder, sequences.edit);
  runNative("rumblefort", bothFolder, sequences.game);
  native.afterBoth = runNative("rumblefort", bothFolder, sequences.afterBoth);
  native.fresh = runNative("rumblefort", dataFolder("fresh"), sequences.recordsAgain);

  const port = await freePort();
  const server = await serve(port);
  const site = `http://127.0.0.1:${port}`;
  const lockstep = `?clock=${clock}&lockstep=1`;
  const args = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args, userDataDir: path.join(work, "profile") });
  try {
    // The index page and the program page as a player sees them.
    {
      const page = await browser.newPage();
      const player = new Player(page);
      await page.goto(`${site}/index.html`);
      const links = await page.$$eval("a", (as) => as.map((a) => a.getAttribute("href")));
      check(links.includes("rumblefort.html") && links.includes("pixsmith.html"), "index.html links to both programs");
      for (const size of [{ width: 1280, height: 800 }, { width: 500, height: 700 }]) {
        await page.setViewport(size);
        await page.goto(`${site}/rumblefort.html`);
        await page.waitForFunction(() => Module.rfFrame && Module.rfFrame.count > 3, { timeout: 60000 });
        const box = await page.$eval("#screen", (c) => {
          const r = c.getBoundingClientRect();
          return { w: r.width, h: r.height, rendering: getComputedStyle(c).imageRendering, pw: c.width, ph: c.height };
        });
        check(Math.abs(box.w / box.h - 4 / 3) < 0.01 && box.w <= size.width && box.rendering === "pixelated" && box.pw === 320 && box.ph === 200,
              `at ${size.width} x ${size.height}: the 320 x 200 canvas shows as ${box.w.toFixed(0)} x ${box.h.toFixed(0)} (4:3), ${box.rendering}`);
      }
      check(player.errors.length === 0, `no console errors on the pages (${player.errors.join("; ")})`);
      await page.close();
    }
    // The start: intro, logo, key configuration, menu, board.
    {
      const player = new Player(await browser.newPage());
      await player.open(`${site}/rumblefort.html${lockstep}`);
      const frames = await player.page.evaluate(() => Module.rfFrame.count);
      check(frames > 3, `the intro is drawn before the logo (${frames} different frames)`);
      const shots = await player.play(sequences.start);
      for (const name of ["logo", "keys", "menu", "board"]) sameScreen(shots[name], native.start[name], `start: ${name}`);
      check(/INPUT KEY USED FOR UP/.test(shots.keys.text), "start: the key configuration asks for the up key");
      check(player.errors.length === 0, `start: no console errors (${player.errors.join("; ")})`);
      await player.open(`${site}/rumblefort.html${lockstep}`);
      const other = await player.play(sequences.otherKeys);
      for (const name of ["chosen", "moved"]) sameScreen(other[name], native.otherKeys[name], `letters, Esc and space as the keys: ${name}`);
      check(differs(other.chosen, other.moved), "letters, Esc and space as the keys: the cursor moved");
      // The screenshot link downloads the screen's own pixels as a PNG.
      const link = await player.page.evaluate(() => {
        const a = document.getElementById("screenshot");
        a.addEventListener("click", (e) => e.preventDefault(), { once: true });  // no download dialog in the test
        a.click();
        return { href: a.href, download: a.download };
      });
      const png = Buffer.from(link.href.replace(/^data:image\/png;base64,/, ""), "base64");
      check(link.href.startsWith("data:image/png;base64,") && png.readUInt32BE(16) === 320 && png.readUInt32BE(20) === 200 &&
            /^rumblefort-\d{8}-\d{6}\.png$/.test(link.download), `save screenshot: a 320 x 200 PNG named ${link.download}`);
      // Full screen through the page's button: the whole screen, the picture still 4:3.
      await player.page.click("#fullscreen");
      await player.page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 10000 }).catch(() => {});
      const full = await player.page.evaluate(() => {
        const r = document.getElementById("screen").getBoundingClientRect();
        return { element: document.fullscreenElement && document.fullscreenElement.id, w: r.width, h: r.height };
      });
      check(full.element === "display" && Math.abs(full.w / full.h - 4 / 3) < 0.01,
            `full screen: the display fills the screen, the picture ${full.w.toFixed(0)} x ${full.h.toFixed(0)}`);
      await player.page.close();
    }
    // A whole game, then a reload: the records survive it.
    {
      const player = new Player(await browser.newPage());
      await player.open(`${site}/rumblefort.html${lockstep}`);
      const shots = await player.play(sequences.game);
      for (const name of ["board", "victory", "stats", "menu", "records", "menu-again"]) sameScreen(shots[name], native.game[name], `game: ${name}`);
      check(/PLAYER ONE IS VICTORIOUS/.test(shots.victory.text), "game: the victory line names player one");
      await player.open(`${site}/rumblefort.html${lockstep}`);
      const again = await player.play(sequences.recordsAgain);
      sameScreen(again.records, native.recordsAgain.records, "after a reload: the records screen shows the game");
      check(player.errors.length === 0, `game: no console errors (${player.errors.join("; ")})`);
      await player.page.close();
    }
    // A save the browser's storage refuses: the game's failure message, and the game goes on.
    {
      const context = await browser.createBrowserContext();
      const player = new Player(await context.newPage());
      await player.open(`${site}/rumblefort.html${lockstep}`);
      await player.play(sequences.refusedSave);
      await player.page.evaluate(() => {
        IDBObjectStore.prototype.put = function () { throw new DOMException("no room left", "QuotaExceededError"); };
      });
      await player.press(text("k"));
      const message = await player.screen();
      check(/records\.sav could not be saved/.test(message.text) && /QuotaExceededError/.test(message.text),
            `refused save: the game says records.sav could not be saved (${(message.text || "").split("\n")[0].trim()})`);
      await player.press(text("k"));
      const menu = await player.screen();
      sameScreen(menu, native.game.menu, "refused save: the menu follows");
      await context.close();
    }
    // Two pages of the site at once: pixsmith saves an edited picture while a game runs beside it;
    // the game's records save keeps the edit, and the next start shows both.
    {
      const context = await browser.createBrowserContext();
      const game = new Player(await context.newPage());
      await game.open(`${site}/rumblefort.html${lockstep}`);
      await game.play(sequences.refusedSave);  // up to the statistics, before the save
      const editor = new Player(await context.newPage());
      await editor.open(`${site}/pixsmith.html${lockstep}`);
      for (const t of sequences.edit.slice(0, -1)) await editor.press(t);
      await editor.page.keyboard.press("Enter");  // the save, after which pixsmith ends
      await editor.page.waitForFunction(() => /ended/.test(document.getElementById("status").textContent), { timeout: 60000 });
      await game.page.bringToFront();
      await game.press(text("k"));  // the records save
      const player = new Player(await context.newPage());
      await player.open(`${site}/rumblefort.html${lockstep}`);
      const shots = await player.play(sequences.afterBoth);
      sameScreen(shots.records, native.afterBoth.records, "two pages: the records screen shows the game");
      sameScreen(shots.board, native.afterBoth.board, "two pages: rumblefort's board shows pixsmith's edit");
      check(differs(shots.board, native.start.board), "two pages: that board differs from the unedited one");
      const errors = [...game.errors, ...editor.errors, ...player.errors];
      check(errors.length === 0, `two pages: no console errors (${errors.join("; ")})`);
      await context.close();
    }
    // Damaged storage: an entry for records.sav with a folder's mode, or without contents, is an
    // unusable file like any other: set aside, a new one made, and the game runs on it.
    for (const damage of [{ what: "a folder's mode", entry: { mode: 0o40755 } }, { what: "no contents", entry: { mode: 0o100644 } }]) {
      const context = await browser.createBrowserContext();
      const player = new Player(await context.newPage());
      const said = [];  // standard error
      player.page.on("console", (m) => { if (m.type() === "warn" || m.type() === "warning") said.push(m.text()); });
      await player.open(`${site}/rumblefort.html${lockstep}`);  // the storage is made and seeded
      await player.page.evaluate((entry) => new Promise((resolve, reject) => {
        const open = indexedDB.open("/rumblefort");
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const db = open.result, transaction = db.transaction(["FILE_DATA"], "readwrite");
          transaction.objectStore("FILE_DATA").put({ ...entry, timestamp: new Date() }, "/rumblefort/records.sav");
          transaction.oncomplete = () => { db.close(); resolve(); };
          transaction.onerror = () => reject(transaction.error);
        };
      }), damage.entry);
      for (const load of ["the load after the damage", "the next load"]) {
        await player.open(`${site}/rumblefort.html${lockstep}`);
        const shots = await player.play(sequences.recordsAgain);
        sameScreen(shots.records, native.fresh.records, `damaged records.sav entry (${damage.what}), ${load}: new records`);
      }
      check(said.some((line) => /records\.sav.*set aside as records\.bad/.test(line)) && !said.some((line) => /not available/.test(line)),
            `damaged records.sav entry (${damage.what}): the storage loads and the file is set aside (${said.join("; ")})`);
      check(player.errors.length === 0, `damaged records.sav entry (${damage.what}): no console errors (${player.errors.join("; ")})`);
      await context.close();
    }
    await phoneTests(browser, site);
    await touchTests(browser, site);
    await screenTests(browser, site);
    await keyboardTests(browser, site);
    await firstVisitTests(browser, site);
    await recordsTests(browser, site);
    await hostingTests(browser, site);
    await updateTests(browser);
    await onlineTests(browser, site);
    await clusterTests(browser, site);
  } finally {
    await browser.close();
    process.kill(-server.pid);
    fs.rmSync(work, { recursive: true, force: true });
  }
  console.log(failed() === 0 ? "browser tests passed" : `browser tests: ${failed()} failed`);
  process.exit(failed() === 0 ? 0 : 1);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
