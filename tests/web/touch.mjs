// Playing by touch: a game against the computer by taps on the board's squares, pixsmith editing
// the pawn by taps on its pad, a held pad arrow that repeats, the pad's keys that end a program
// asking once more, and taps made before the program asks for a key dropped.
import fs from "node:fs";
import path from "node:path";
import { KnownDevices } from "puppeteer-core";
import { TouchPlayer, check, clock, dataFolder, differs, padButton, repeat, runNative, sameScreen, snap, tap, text } from "./harness.mjs";
import { padButtonNames, padKeys } from "./phone.mjs";

const lockstep = `?clock=${clock}&lockstep=1`;
const startByPad = ["space", "up", "down", "left", "right", "enter", text("1")];

// Side 1 against the computer at level 1, every move by two taps: the piece, then its target.
// Space answers a capture's line (and does nothing where the computer's reply left none); each
// moment compared is a piece chosen, after the computer's reply to the move before.
const againstComputer = [...startByPad, "space", snap("board"), tap(2, 4), snap("first"), tap(3, 4), "space", tap(2, 6),
                         snap("second"), tap(3, 6), "space", tap(2, 2), snap("third"), tap(3, 2)];
const computerOptions = ["--computer", "2", "--level", "1"];
// Against the computer the pad offers a draw too (D, tapped twice).
const drawOffered = [...startByPad, "space", text("D"), snap("offered")];
// pixsmith: the pawn (6) of set 1, a tap on its screen (taken by nothing there), a pixel drawn in
// a colour two steps up, the pointer's colour copied back, saved with Enter.
const pawnByTaps = [text("6"), text("1"), snap("editor"), tap(3, 3), "up", text("w"), text("w"), "space", "right", text("c"),
                    snap("edited")];

async function touchPage(browser, url, pictures) {
  const context = await browser.createBrowserContext();
  const player = new TouchPlayer(await context.newPage(), pictures);
  await player.page.emulate(KnownDevices["iPhone 12"]);
  if (url) await player.open(url);
  return { context, player };
}

const ended = (page) => page.waitForFunction(() => /ended/.test(document.getElementById("status").textContent), { timeout: 30000 })
  .then(() => true, () => false);

export async function touchTests(browser, site) {
  const native = runNative("rumblefort", dataFolder("by-taps"), againstComputer, computerOptions);
  const nativeDraw = runNative("rumblefort", dataFolder("draw-offered"), drawOffered, computerOptions);
  const pawnFolder = dataFolder("pawn-by-taps");
  const nativePawn = runNative("pixsmith", pawnFolder, [...pawnByTaps, "enter"]);
  const nativeHeld = runNative("rumblefort", dataFolder("held"), [...startByPad, ...repeat("down", 7), "left", snap("held")]);
  const nativeLogo = runNative("rumblefort", dataFolder("intro-taps"), [snap("logo")]);

  // A game against the computer played by taps on the squares.
  {
    const { context, player } = await touchPage(browser, `${site}/rumblefort.html${lockstep}&computer=2&level=1`, "phone-computer");
    const shots = await player.play(againstComputer);
    for (const name of ["board", "first", "second", "third"]) sameScreen(shots[name], native[name], `against the computer by taps on squares: ${name}`);
    const taps = againstComputer.filter((t) => t.tap).length;
    const chosen = ["first", "second", "third"].every((name) => /Move where/.test(shots[name].text));
    check(chosen && differs(shots.first, shots.second) && differs(shots.second, shots.third),
          `against the computer by taps on squares: a tap chooses the piece, a tap its target, the computer replies (${taps / 2} moves, ${taps / (taps / 2)} taps a move)`);
    check(player.errors.length === 0, `against the computer by taps: no console errors (${player.errors.join("; ")})`);
    await context.close();
  }
  {
    const { context, player } = await touchPage(browser, `${site}/rumblefort.html${lockstep}&computer=2&level=1`, "phone-draw");
    const names = await padButtonNames(player.page);
    check(names.join(" ") === [...padKeys.rumblefort, "D"].join(" "), `against the computer the pad holds D, the draw offer (${names.join(" ")})`);
    const shots = await player.play(drawOffered);
    sameScreen(shots.offered, nativeDraw.offered, "against the computer: D tapped twice offers the draw");
    await context.close();
  }
  // pixsmith: the pawn chosen and edited by taps, saved as the native run saves it.
  {
    const { context, player } = await touchPage(browser, `${site}/pixsmith.html${lockstep}`, "phone-pixsmith");
    const shots = await player.play(pawnByTaps);
    sameScreen(shots.editor, nativePawn.editor, "pixsmith by taps: the pawn (6) to edit");
    sameScreen(shots.edited, nativePawn.edited, "pixsmith by taps: the pawn edited");
    await (await padButton(player.page, "Enter")).tap();
    const done = await ended(player.page);
    const saved = await player.page.evaluate(() => new TextDecoder().decode(Module.FS.readFile("/rumblefort/blupawn.fac")));
    check(done && saved === fs.readFileSync(path.join(pawnFolder, "blupawn.fac"), "latin1"),
          `pixsmith by taps: Enter saves the edited pawn as natively (blupawn.fac, ${saved.length} bytes) and ends`);
    await context.close();
  }
  // A pad arrow held down repeats: the cursor walks down to the last row from one touch.
  {
    const { context, player } = await touchPage(browser, `${site}/rumblefort.html${lockstep}`, "phone-held");
    await player.play(startByPad);
    const down = await padButton(player.page, "Down");
    const box = await down.boundingBox();
    const waits = await player.page.evaluate(() => Module.rfWaits);
    await player.page.touchscreen.touchStart(box.x + box.width / 2, box.y + box.height / 2);
    const repeated = await player.page.waitForFunction((n) => Module.rfWaits >= n + 7, { timeout: 10000 }, waits).then(() => true, () => false);
    await player.page.touchscreen.touchEnd();
    await player.press("left");  // after every key the held arrow typed
    const held = await player.screen("held");
    check(repeated, "a held pad arrow repeats: seven presses or more from one touch");
    sameScreen(held, nativeHeld.held, "a held pad arrow repeats: the cursor on the last row");
    await context.close();
  }
  // The pad's keys that end the program ask once more: a second tap within the time presses them.
  for (const c of [{ program: "rumblefort", before: startByPad, key: "Q", harmless: "down" },
                   { program: "pixsmith", before: [text("6"), text("1")], key: "Esc", harmless: "right" }]) {
    const { context, player } = await touchPage(browser, `${site}/${c.program}.html${lockstep}`);
    await player.play(c.before);
    const button = await padButton(player.page, c.key);
    await button.tap();
    const asked = await player.page.$eval("#status", (s) => s.textContent);
    await player.page.evaluate(() => { window.rfPadConfirmMs = 0; });  // the next tap comes too late
    await button.tap();
    await player.press(c.harmless);  // goes through: the program has not ended
    const stillRunning = await player.page.evaluate(() => Module.rfWaiting === true);
    await player.page.evaluate(() => { window.rfPadConfirmMs = 2000; });
    await button.tap();
    await button.tap();
    const endedNow = await ended(player.page);
    check(/again/.test(asked) && stillRunning && endedNow,
          `${c.program}: the pad's ${c.key} asks once more ("${asked}"), a late second tap asks again, two taps end the program`);
    await context.close();
  }
  // Taps during the intro (the program asks for no key) are dropped: the logo waits for its key.
  {
    const { context, player } = await touchPage(browser, null);
    await player.page.goto(`${site}/rumblefort.html${lockstep}`);
    const tapped = await player.page.waitForFunction(() => {
      // During the intro the program asks for no key (a page that cannot tell: its first frames).
      if (typeof Module === "undefined" || !Module.rfFrame) return false;
      if (Module.rfAsking ? Module.rfAsking() : Module.rfFrame.count > 3) return false;
      Array.from(document.querySelectorAll(".pad button")).find((b) => b.textContent === "Space").click();
      Module.canvas.dispatchEvent(new MouseEvent("click", { clientX: 100, clientY: 100, bubbles: true }));
      return true;
    }, { timeout: 60000, polling: "raf" }).then(() => true, () => false);
    await player.page.waitForFunction(() => Module.rfWaiting === true, { timeout: 60000 });
    const first = await player.screen("intro-taps");
    check(tapped && await player.page.evaluate(() => Module.rfWaits) === 1, "taps during the intro: made while the program asks for no key");
    sameScreen(first, nativeLogo.logo, "taps during the intro are dropped: the logo waits for its key");
    await context.close();
  }
}
