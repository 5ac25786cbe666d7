// A phone (touch, 390 x 844) that plays by the on-screen pad alone, in portrait and landscape, and
// a game controller (the Gamepad API, its state set by the test) that moves the cursor.
import { KnownDevices } from "puppeteer-core";
import { Player, TouchPlayer, check, clock, dataFolder, differs, keepPicture, knightTakesKing, runNative, sameScreen, snap, text } from "./harness.mjs";

// Every key each program's screens ask for, on its pad.
export const padKeys = {
  rumblefort: ["Up", "Left", "Right", "Down", "Enter", "Space", "1", "2", "3", "4", "5", "Q"],
  pixsmith: ["Up", "Left", "Right", "Down", "Enter", "Space", "Esc", "1", "2", "3", "4", "5", "6", "q", "w", "c", "p"],
};
export const padButtonNames = (page) => page.$$eval(".pad button", (bs) => bs.map((b) => b.getAttribute("aria-label") || b.textContent));

const byTaps = [snap("logo"), "space", snap("keys"), "up", "down", "left", "right", "enter", snap("menu"), text("1"), snap("board"),
                ...knightTakesKing, snap("victory"), "space", snap("stats"), "space", snap("menu-again")];
// The controller's buttons for the same keys: Start at the menu, the d-pad, the stick, A.
const byController = [..."x", "up", "down", "left", "right", "enter"].map((k) => (k === "x" ? text("x") : k));
const controllerTokens = [...byController, text("1"), snap("board"), "right", "down", "enter", snap("chosen")];
const controllerMoves = [
  { buttons: [9] },          // Start: "1", play
  { buttons: [15] },         // d-pad right
  { axes: [0, 1] },          // left stick down
  { buttons: [0] },          // A: Enter
];

// Where the screen and the pad's buttons are, and whether they fit the viewport without overlapping.
async function layout(page) {
  return page.evaluate(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; };
    const canvas = document.getElementById("screen");
    const buttons = Array.from(document.querySelectorAll(".pad button")).map((b) => ({ name: b.getAttribute("aria-label") || b.textContent, ...box(b) }));
    return { screen: box(canvas), rendering: getComputedStyle(canvas).imageRendering, buttons,
             viewport: { w: innerWidth, h: innerHeight } };
  });
}

function checkLayout(l, what) {
  const s = l.screen;
  const inside = (b) => b.x >= 0 && b.y >= 0 && b.x + b.w <= l.viewport.w + 0.5 && b.y + b.h <= l.viewport.h + 0.5;
  const overlaps = (a, b) => a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
  const small = l.buttons.filter((b) => b.w < 44 || b.h < 44).map((b) => b.name);
  const out = l.buttons.filter((b) => !inside(b)).map((b) => b.name);
  const covering = l.buttons.filter((b) => overlaps(b, s)).map((b) => b.name);
  check(Math.abs(s.w / s.h - 4 / 3) < 0.01 && inside(s) && s.w >= 0.5 * Math.min(l.viewport.w, l.viewport.h * 4 / 3) &&
        l.rendering === "pixelated",
        `${what}: the screen shows as ${s.w.toFixed(0)} x ${s.h.toFixed(0)} (4:3, ${l.rendering}) inside ${l.viewport.w} x ${l.viewport.h}`);
  check(small.length === 0 && out.length === 0 && covering.length === 0,
        `${what}: ${l.buttons.length} thumb-sized pad buttons on the page beside the screen ` +
        `(too small: ${small.join(" ") || "none"}; off the page: ${out.join(" ") || "none"}; over the screen: ${covering.join(" ") || "none"})`);
}

export async function phoneTests(browser, site) {
  const lockstep = `?clock=${clock}&lockstep=1`;
  const native = runNative("rumblefort", dataFolder("phone"), byTaps);
  const nativeController = runNative("rumblefort", dataFolder("controller"), controllerTokens);

  // The phone: the pad shows by itself on a touch screen, and the game is played by taps alone.
  {
    const context = await browser.createBrowserContext();
    const player = new TouchPlayer(await context.newPage());
    await player.page.emulate(KnownDevices["iPhone 12"]);
    await player.open(`${site}/rumblefort.html${lockstep}`);
    const names = await padButtonNames(player.page);
    check(names.join(" ") === padKeys.rumblefort.join(" "), `phone: the pad's buttons are named by their keys, every key of the game (${names.join(" ")})`);
    checkLayout(await layout(player.page), "phone, portrait");
    const shots = await player.play(byTaps);
    for (const name of ["logo", "keys", "menu", "board", "victory", "stats", "menu-again"]) sameScreen(shots[name], native[name], `phone by taps: ${name}`);
    check(/PLAYER ONE IS VICTORIOUS/.test(shots.victory.text), "phone by taps: the king is taken, player one wins");
    await player.page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true });
    checkLayout(await layout(player.page), "phone, landscape");
    await keepPicture(player.page, "phone-landscape-menu");
    check(player.errors.length === 0, `phone: no console errors (${player.errors.join("; ")})`);
    await context.close();
  }
  // Pixsmith's pad has the editor's keys: its pieces 1 to 6, its letters.
  {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.emulate(KnownDevices["iPhone 12"]);
    await page.goto(`${site}/pixsmith.html${lockstep}`);
    const names = await padButtonNames(page);
    check(names.join(" ") === padKeys.pixsmith.join(" "), `pixsmith's pad: every key of the editor, the pawn's 6 too (${names.join(" ")})`);
    await context.close();
  }
  // A game controller plugged in while the page runs: Start, the d-pad, the stick and A.
  {
    const context = await browser.createBrowserContext();
    const player = new Player(await context.newPage());
    await player.page.evaluateOnNewDocument(() => {
      const pad = { id: "test pad", index: 0, connected: true, mapping: "standard", timestamp: 0,
                    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })), axes: [0, 0, 0, 0] };
      window.rfTestPad = pad;
      navigator.getGamepads = () => [window.rfTestPadPlugged ? pad : null, null, null, null];
    });
    await player.open(`${site}/rumblefort.html${lockstep}`);
    const off = await player.page.$eval("#gamepad-toggle", (b) => b.getAttribute("aria-pressed"));
    await player.page.click("#gamepad-toggle");
    const on = await player.page.$eval("#gamepad-toggle", (b) => b.getAttribute("aria-pressed"));
    check(off === "false" && on === "true", `game controller: off until the page's button turns it on (${off}, then ${on})`);
    const shots = {};
    let move = 0;
    for (const t of controllerTokens) {
      if (t.snap) { shots[t.snap] = await player.screen(); continue; }
      const byPad = (t.text === "1") || (move > 0 && move < controllerMoves.length);
      if (!byPad) { await player.press(t); continue; }
      if (move === 0) await player.page.evaluate(() => { window.rfTestPadPlugged = true; window.dispatchEvent(new Event("gamepadconnected")); });
      const m = controllerMoves[move++];
      const waits = await player.page.evaluate(() => Module.rfWaits);
      await player.page.evaluate((m) => {
        for (const b of m.buttons || []) Object.assign(rfTestPad.buttons[b], { pressed: true, value: 1 });
        if (m.axes) rfTestPad.axes.splice(0, 2, ...m.axes);
      }, m);
      await player.waitForNextWait(waits);
      await player.page.evaluate(() => {  // let go
        for (const b of rfTestPad.buttons) Object.assign(b, { pressed: false, value: 0 });
        rfTestPad.axes.fill(0);
      });
    }
    sameScreen(shots.board, nativeController.board, "game controller: Start at the menu plays");
    sameScreen(shots.chosen, nativeController.chosen, "game controller: the d-pad and the stick move, A chooses");
    check(differs(shots.board, shots.chosen), "game controller: the cursor moved");
    check(player.errors.length === 0, `game controller: no console errors (${player.errors.join("; ")})`);
    await context.close();
  }
}
