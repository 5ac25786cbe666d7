// The page by keyboard alone and for assistive technology: Tab and Shift+Tab walk the header's
// controls and the screen with the focus always shown, the program gets no Tab and every other key
// while the screen has the focus; axe-core finds nothing on the three pages (landmarks, headings,
// names, the contrast of the page's own texts).
import { createRequire } from "node:module";
import { KnownDevices } from "puppeteer-core";
import { Player, check, clock, controls, dataFolder, keepPicture, runNative, sameScreen, snap } from "./harness.mjs";

const axePath = createRequire(import.meta.url).resolve("axe-core/axe.min.js");

// The focused element: what it is and whether its focus shows (an outline, for the hidden file
// input its label's).
const focused = (page) => page.evaluate(() => {
  const e = document.activeElement;
  const shown = (el) => { const s = getComputedStyle(el); return s.outlineStyle !== "none" && parseFloat(s.outlineWidth) > 0; };
  const label = e && e.closest("label");
  return { id: e === document.body ? "body" : e.id || e.textContent.trim(), visible: shown(e) || (label ? shown(label) : false) };
});

export async function keyboardTests(browser, site) {
  const lockstep = `?clock=${clock}&lockstep=1`;
  const native = runNative("rumblefort", dataFolder("keyboard"), [snap("logo"), ...controls, snap("menu")]);
  const context = await browser.createBrowserContext();
  const player = new Player(await context.newPage());
  await player.page.setViewport({ width: 1280, height: 800 });
  await player.open(`${site}/rumblefort.html${lockstep}`);
  const start = await focused(player.page);
  const waits = await player.page.evaluate(() => Module.rfWaits);
  // Backwards from the screen to the first control, then forwards to the screen again.
  const back = [], forth = [];
  for (let i = 0; i < 12; ++i) {
    await player.page.keyboard.down("Shift");
    await player.page.keyboard.press("Tab");
    await player.page.keyboard.up("Shift");
    const f = await focused(player.page);
    if (f.id === "body" || f.id === "screen") break;
    back.push(f);
    if (f.id === "Rumblefort") break;
  }
  for (let i = 0; i < 12; ++i) {
    await player.page.keyboard.press("Tab");
    const f = await focused(player.page);
    forth.push(f);
    if (f.id === "screen" || f.id === "body") break;
  }
  await keepPicture(player.page, "keyboard-screen-focused");
  await player.page.keyboard.press("Tab");
  const after = await focused(player.page);
  const names = (list) => list.map((f) => f.id).join(", ");
  const expected = ["Rumblefort", "screenshot", "fullscreen", "gamepad-toggle", "pad-toggle", "records-download", "records-file"];
  check(start.id === "screen" && names(back) === [...expected].reverse().join(", ") && names(forth) === [...expected.slice(1), "screen"].join(", ") &&
        after.id !== "screen",
        `keyboard: Shift+Tab leaves the screen and walks back (${names(back)}), Tab walks on to the screen (${names(forth)}) and leaves it (${after.id})`);
  check([...back, ...forth].every((f) => f.visible), `keyboard: every control and the screen show the focus (not shown: ${[...back, ...forth].filter((f) => !f.visible).map((f) => f.id).join(", ") || "none"})`);
  const shot = await player.screen();
  check(await player.page.evaluate(() => Module.rfWaits) === waits, "keyboard: the program read none of the Tabs");
  sameScreen(shot, native.logo, "keyboard: the logo still waits after the Tabs");
  // A control worked by the keyboard: the on-screen keys by Enter; the focus goes back to the screen.
  for (let i = 0; i < 12 && (await focused(player.page)).id !== "pad-toggle"; ++i) await player.page.keyboard.press("Tab");
  await player.page.keyboard.press("Enter");
  const pad = await player.page.evaluate(() => ({ pressed: document.getElementById("pad-toggle").getAttribute("aria-pressed"),
                                                  shown: !document.getElementById("pad-keys").hidden }));
  check(pad.pressed === "true" && pad.shown && (await focused(player.page)).id === "screen",
        "keyboard: Enter on \"on-screen keys\" shows the pad and gives the screen the focus back");
  const shots = await player.play([...controls, snap("menu")]);
  sameScreen(shots.menu, native.menu, "keyboard: with the screen focused the program gets every key it asks for");
  await context.close();

  // axe-core on each page, on a desktop and on a phone.
  for (const device of ["desktop", "phone"]) {
    for (const name of ["index.html", "rumblefort.html", "pixsmith.html"]) {
      const page = await (await browser.createBrowserContext()).newPage();
      if (device === "phone") await page.emulate(KnownDevices["iPhone 12"]);
      else await page.setViewport({ width: 1280, height: 800 });
      const visitor = new Player(page);
      if (name === "index.html") await page.goto(`${site}/${name}`);
      else await visitor.open(`${site}/${name}${lockstep}`);
      await page.addScriptTag({ path: axePath });
      const violations = await page.evaluate(async () => (await axe.run(document, { resultTypes: ["violations"] })).violations
        .map((v) => `${v.id} (${v.impact}): ${v.nodes.slice(0, 3).map((n) => n.target.join(" ")).join(", ")}`));
      check(violations.length === 0, `axe-core, ${name} on a ${device}: no findings (${violations.join("; ") || "none"})`);
      await page.browserContext().close();
    }
  }
}
