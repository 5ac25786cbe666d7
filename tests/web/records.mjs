// The records in the browser: downloaded as the game wrote them, loaded from the disk (and judged
// by the game), and a damaged records.sav reported in the status line with records.bad to download.
import fs from "node:fs";
import path from "node:path";
import { Player, check, clock, controls, dataFolder, knightTakesKing, runNative, sameScreen, snap, text, work } from "./harness.mjs";

const oneGame = [...controls, text("1"), ...knightTakesKing, text("k"), text("k"), snap("menu")];
const recordsScreen = [...controls, text("3"), snap("records")];

// The file behind a download link, as the page hands it out.
async function downloaded(page, selector) {
  return page.evaluate(async (selector) => {
    const a = document.querySelector(selector);
    a.addEventListener("click", (e) => e.preventDefault(), { once: true });  // no download dialog in the test
    a.click();
    if (!a.href.startsWith("blob:")) return null;
    return { name: a.download, text: await (await fetch(a.href)).text() };
  }, selector);
}

export async function recordsTests(browser, site) {
  const lockstep = `?clock=${clock}&lockstep=1`;
  const one = dataFolder("records-one");
  runNative("rumblefort", one, oneGame);
  const two = dataFolder("records-two");
  runNative("rumblefort", two, oneGame);
  runNative("rumblefort", two, oneGame);
  const nativeTwo = runNative("rumblefort", two, recordsScreen);
  const damaged = dataFolder("records-damaged");
  fs.writeFileSync(path.join(damaged, "records.sav"), "not records\n");
  const nativeDamaged = runNative("rumblefort", damaged, recordsScreen);

  // Download after a game: the same bytes as the native game wrote.
  const context = await browser.createBrowserContext();
  const player = new Player(await context.newPage());
  player.page.on("dialog", (d) => d.accept());
  await player.open(`${site}/rumblefort.html${lockstep}`);
  await player.play(oneGame);
  const file = await downloaded(player.page, "#records-download");
  check(file && file.name === "records.sav" && file.text === fs.readFileSync(path.join(one, "records.sav"), "latin1"),
        `download records: records.sav as the game wrote it (${file ? file.text.length : "no"} bytes)`);

  // Loading from the disk: a file too large is refused; a good one replaces the records and the
  // page starts again on it.
  const input = await player.page.$("#records-file");
  const large = path.join(work, "large", "records.sav");
  fs.mkdirSync(path.dirname(large));
  fs.writeFileSync(large, "0\n".repeat(40000));
  await input.uploadFile(large);
  await player.page.waitForFunction(() => /too large/.test(document.getElementById("status").textContent), { timeout: 10000 }).catch(() => {});
  check(/too large/.test(await player.page.$eval("#status", (s) => s.textContent)), "load records: a file too large is refused");
  const reloaded = player.page.waitForNavigation({ timeout: 30000 });
  await input.uploadFile(path.join(two, "records.sav"));
  await reloaded;
  await player.page.waitForFunction(() => typeof Module !== "undefined" && Module.rfWaiting === true, { timeout: 60000 });
  const after = await player.play(recordsScreen);
  sameScreen(after.records, nativeTwo.records, "load records: the records screen shows the loaded file's two games");

  // A damaged records.sav in the storage: the game resets it, the page says so and offers the
  // damaged file.
  await player.page.evaluate(async () => {
    Module.FS.writeFile("/rumblefort/records.sav", "not records\n");
    await Module.rfStoreFiles(["/rumblefort/records.sav"]);
  });
  await player.open(`${site}/rumblefort.html${lockstep}`);
  const reset = await player.play(recordsScreen);
  sameScreen(reset.records, nativeDamaged.records, "damaged records: the records screen starts from zero, as natively");
  const status = await player.page.$eval("#status", (s) => s.textContent);
  check(/records\.sav was damaged and has been reset/.test(status), `damaged records: the status line says so (${status})`);
  const bad = await downloaded(player.page, "#records-bad");
  const shown = await player.page.$eval("#records-bad", (a) => !a.hidden);
  check(shown && bad && bad.name === "records.bad" && bad.text === "not records\n", "damaged records: records.bad downloads the damaged file");
  check(player.errors.length === 0, `records: no console errors (${player.errors.join("; ")})`);
  await context.close();

  // The browser is asked to keep the storage once a game's records are saved, not before (at the
  // start the records are made with zeros): whether it does is the browser's choice.
  {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.evaluateOnNewDocument(() => {
      const persist = navigator.storage.persist.bind(navigator.storage);
      window.rfPersistAsked = 0;
      navigator.storage.persist = () => { window.rfPersistAsked++; return persist(); };
    });
    const player = new Player(page);
    await player.open(`${site}/rumblefort.html${lockstep}`);
    await player.play([...controls, text("1")]);  // the records made with zeros, a game begun
    const before = await page.evaluate(() => window.rfPersistAsked);
    await player.play([...knightTakesKing, text("k"), text("k"), text("1"), ...knightTakesKing, text("k"), text("k")]);
    const after = await page.evaluate(() => window.rfPersistAsked);
    check(before === 0 && after === 1, `records: the browser is asked to keep the storage once a game's records are saved (asked ${before} times before, ${after} after two games)`);
    await context.close();
  }
}
