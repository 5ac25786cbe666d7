// Each program's page on touch screens from a small phone to a tablet: the screen keeps at least
// one CSS pixel per pixel of the program's, the pad holds every key of the program, thumb-sized,
// beside or below the screen, the header's controls are thumb-sized too (on phones behind
// "menu", opened over the screen), and pixsmith shows no records controls.
import { check, clock, keepPicture } from "./harness.mjs";
import { padButtonNames, padKeys } from "./phone.mjs";

// On the smallest (320 x 480, 568 x 320) the pad's keys shrink below thumb size for the screen.
export const viewports = [
  { width: 320, height: 568 }, { width: 360, height: 560 }, { width: 390, height: 844 }, { width: 844, height: 390 },
  { width: 1024, height: 768 }, { width: 320, height: 480, keys: 28 }, { width: 568, height: 320, keys: 28 },
];

// Where everything is, in CSS pixels; the header's controls that show.
const layout = (page) => page.evaluate(() => {
  const box = (e) => { const r = e.getBoundingClientRect(); return { x: r.left, y: r.top, w: r.width, h: r.height }; };
  const shown = (e) => e.checkVisibility() && box(e).w > 0;
  const named = (e) => e.getAttribute("aria-label") || e.textContent.trim() || e.id;
  const controls = Array.from(document.querySelectorAll("header a, header button, header label")).filter(shown)
    .map((e) => ({ name: named(e), ...box(e) }));
  return {
    screen: box(document.getElementById("screen")),
    header: box(document.querySelector("header")),
    pad: Array.from(document.querySelectorAll(".pad button")).filter(shown).map((b) => ({ name: named(b), ...box(b) })),
    controls,
    records: ["records-download", "records-load"].filter((id) => shown(document.getElementById(id))),
    viewport: { w: innerWidth, h: innerHeight },
  };
});

const inside = (b, v) => b.x >= -0.5 && b.y >= -0.5 && b.x + b.w <= v.w + 0.5 && b.y + b.h <= v.h + 0.5;
const overlaps = (a, b) => a.x < b.x + b.w - 0.5 && b.x < a.x + a.w - 0.5 && a.y < b.y + b.h - 0.5 && b.y < a.y + a.h - 0.5;
const small = (list, least = 44) => list.filter((b) => b.w < least || b.h < least).map((b) => b.name);

export async function screenTests(browser, site) {
  const lockstep = `?clock=${clock}&lockstep=1`;
  const sizes = [];
  for (const v of viewports) {
    for (const program of ["rumblefort", "pixsmith"]) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ width: v.width, height: v.height, deviceScaleFactor: 2, isMobile: true, hasTouch: true, isLandscape: v.width > v.height });
      await page.goto(`${site}/${program}.html${lockstep}`);
      await page.waitForFunction(() => typeof Module !== "undefined" && Module.rfWaiting === true, { timeout: 60000 });
      const what = `${program} at ${v.width} x ${v.height}`;
      const l = await layout(page);
      const s = l.screen;
      sizes.push(`${program} ${v.width}x${v.height}: ${s.w.toFixed(0)}x${s.h.toFixed(0)}`);
      check(s.w >= 320 && s.h >= 200 && Math.abs(s.w / s.h - 4 / 3) < 0.01 && inside(s, l.viewport) && !overlaps(s, l.header),
            `${what}: the screen shows as ${s.w.toFixed(0)} x ${s.h.toFixed(0)} CSS pixels, at least one a pixel, 4:3, below the header`);
      const names = l.pad.map((b) => b.name);
      const least = v.keys || 44;
      check(names.join(" ") === padKeys[program].join(" ") && small(l.pad, least).length === 0 && l.pad.every((b) => inside(b, l.viewport)) &&
            !l.pad.some((b) => overlaps(b, s)),
            `${what}: the pad's ${names.length} keys, every key of the program, ${least} px or more (${l.pad[0].w.toFixed(0)} px), ` +
            `on the page beside the screen (too small: ${small(l.pad, least).join(" ") || "none"})`);
      check(small(l.controls).length === 0 && l.controls.every((b) => inside(b, l.viewport)),
            `${what}: the header's controls are thumb-sized (${l.controls.map((b) => `${b.name} ${b.w.toFixed(0)}x${b.h.toFixed(0)}`).join(", ")})`);
      if (program === "pixsmith") check(l.records.length === 0, `${what}: no records controls (${l.records.join(", ") || "none shown"})`);
      await keepPicture(page, `viewport-${v.width}x${v.height}-${program}`);
      // On phones the other controls sit behind "menu": open, over the screen, thumb-sized.
      const toggle = await page.$("#controls-toggle");
      if (await toggle.evaluate((b) => b.checkVisibility())) {
        await toggle.tap();
        const open = await layout(page);
        check(open.controls.length > l.controls.length && small(open.controls).length === 0 && open.controls.every((b) => inside(b, open.viewport)) &&
              open.screen.w === s.w && open.screen.h === s.h && (program === "pixsmith" || open.records.length === 2),
              `${what}: "menu" opens the controls over the screen (${open.controls.map((b) => b.name).join(", ")})`);
        await keepPicture(page, `viewport-${v.width}x${v.height}-${program}-menu`);
        await toggle.tap();
      }
      await context.close();
    }
  }
  console.log(`the screen's size in CSS pixels: ${sizes.join("; ")}`);
}
