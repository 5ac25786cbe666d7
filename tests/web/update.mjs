// The service worker's update, as a player meets it: version A visited and cached, then the host
// serving version B. A failed install of B leaves A whole and in charge; B, cached in full, waits
// while a page of A is open (a page opened beside it is still A); once every page is closed B alone
// starts, online and offline, and A's cache is gone. Version C then comes through the pages'
// "reload" button while pages of B are open. The sites sit behind one front server on one address
// (one origin, as a real host), which can switch version, fail chosen files or go down.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { Player, check, clock, freePort, nativeBuild, root, serve, text, webBuild, work } from "./harness.mjs";

const programs = ["rumblefort", "pixsmith"];
const lockstep = `?clock=${clock}&lockstep=1`;

// Version B: the same programs marked (a custom section in each .wasm, a line at the end of each
// .js, so every hashed name changes), put together by the site's own tool.
function makeVersion(mark) {
  const folder = path.join(work, `version-${mark}`);
  fs.mkdirSync(folder);
  for (const name of ["defaults.data", "defaults.js"]) fs.copyFileSync(path.join(webBuild, name), path.join(folder, name));
  for (const program of programs) {
    const name = Buffer.from("rf-version"), body = Buffer.concat([Buffer.from([name.length]), name, Buffer.from(mark)]);
    const wasm = fs.readFileSync(path.join(webBuild, `${program}.wasm`));
    fs.writeFileSync(path.join(folder, `${program}.wasm`), Buffer.concat([wasm, Buffer.from([0, body.length]), body]));
    fs.writeFileSync(path.join(folder, `${program}.js`), fs.readFileSync(path.join(webBuild, `${program}.js`), "utf8") +
                     `\nself.rfVersion = ${JSON.stringify(mark)};\n`);
  }
  execFileSync("python3", [path.join(root, "services/web/site/make_site.py"), "--build", folder, "--pages", path.join(root, "services/web/page"),
                           "--icons", path.join(nativeBuild, "icons"), "--mqtt", path.join(root, "services/web/npm/node_modules/mqtt"),
                           "--out", path.join(folder, "site"), "--programs", ...programs], { stdio: "pipe" });
  return folder;
}

// The program files of one site: the programs' .js and .wasm and the data package, by name.
const programFiles = (site) => new Set(fs.readdirSync(site).filter((f) => /^(rumblefort|pixsmith|defaults)\.[0-9a-f]{12}\.(js|wasm|data)$/.test(f)));

// One address in front of the versions' servers: `to` is the server in charge, `faults` maps a
// path to a status to answer instead or to another server's port, `down` refuses everything.
async function frontServer() {
  const port = await freePort();
  const front = { port, to: 0, faults: {}, down: false };
  front.server = http.createServer((request, response) => {
    if (front.down) return request.socket.destroy();
    const fault = front.faults[new URL(request.url, "http://host").pathname];
    if (fault?.status) {
      response.writeHead(fault.status, { "Content-Type": "text/plain", "Cache-Control": "no-store" });
      return response.end(`${fault.status}\n`);
    }
    const upstream = http.request({ host: "127.0.0.1", port: fault?.port || front.to, path: request.url, method: request.method,
                                    headers: request.headers }, (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      answer.pipe(response);
    });
    upstream.on("error", () => response.destroy());
    request.pipe(upstream);
  });
  await new Promise((resolve) => front.server.listen(port, "127.0.0.1", resolve));
  return front;
}

// What a page runs: its program's mark (none in A), the program files it loaded, whether it started.
async function running(player) {
  return player.page.evaluate(() => ({
    mark: self.rfVersion || "",
    started: typeof Module !== "undefined" && Module.rfWaiting === true,
    files: performance.getEntriesByType("resource").map((e) => new URL(e.name).pathname.slice(1)),
  }));
}

export async function updateTests(browser) {
  const versions = { A: path.join(webBuild, "site"), B: path.join(makeVersion("B"), "site"), C: path.join(makeVersion("C"), "site") };
  const files = Object.fromEntries(Object.entries(versions).map(([v, site]) => [v, programFiles(site)]));
  const ports = {}, servers = [];
  const front = await frontServer();
  const site = `http://127.0.0.1:${front.port}`;
  const context = await browser.createBrowserContext();
  const errors = [];
  const open = async (program) => {
    const player = new Player(await context.newPage());
    errors.push(player.errors);
    await player.open(`${site}/${program}.html${lockstep}`).catch((e) => player.errors.push(`${program}: ${e.message}`));
    return player;
  };
  // Which version a page runs: its program's .js and .wasm of that version, nothing of another's,
  // its mark, started.
  const runs = async (player, program, version) => {
    const run = await running(player);
    const elsewhere = (f) => Object.keys(files).some((v) => v !== version && files[v].has(f));
    const own = run.files.filter((f) => files[version].has(f) && !elsewhere(f));
    const foreign = run.files.filter((f) => elsewhere(f) && !files[version].has(f));
    const ok = run.started && run.mark === (version === "A" ? "" : version) && foreign.length === 0 &&
               [".js", ".wasm"].every((ext) => own.some((f) => f.startsWith(program + ".") && f.endsWith(ext)));
    return { ok, said: `${program} runs ${run.mark ? `${run.mark}'s` : "unmarked"} code, loaded ${own.join(" ") || "nothing of its own"}` +
                       (foreign.length ? `, and ${foreign.join(" ")} of another version` : "") + (run.started ? "" : ", not started") };
  };
  const expectVersion = async (player, program, version, what) => {
    const r = await runs(player, program, version);
    check(r.ok, `update: ${what}: version ${version} (${r.said})`);
  };
  // Whether a page shows its "a new version is ready: reload" button (within a bound; pages in the
  // background are polled by timer, as they draw no frames).
  const tells = (player) => player.page.waitForFunction(() => document.getElementById("update")?.hidden === false,
                                                        { polling: 200, timeout: 20000 }).then(() => true, () => false);
  const cacheNames = (player) => player.page.evaluate(() => caches.keys());
  // The browser's own update check, as a navigation starts it; the new worker's final state.
  const updateCheck = (player) => player.page.evaluate(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    let found = null;
    registration.addEventListener("updatefound", () => { found = registration.installing; });
    await registration.update().catch(() => {});
    const worker = found || registration.installing || registration.waiting;
    if (!worker) return "no new worker";
    while (!["installed", "activated", "redundant"].includes(worker.state))
      await new Promise((resolve) => worker.addEventListener("statechange", resolve, { once: true }));
    return worker.state;
  });
  // Offline: the front refuses everything and the browser's HTTP cache is emptied, so only the
  // service worker's cache can answer.
  const goOffline = async (player) => {
    front.down = true;
    const cdp = await player.page.createCDPSession();
    await cdp.send("Network.clearBrowserCache");
    await cdp.detach();
  };
  try {
    for (const v of Object.keys(versions)) {
      ports[v] = await freePort();
      servers.push(await serve(ports[v], path.dirname(versions[v])));
    }
    front.to = ports.A;
    const game = await open("rumblefort");
    await game.page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
    });
    await expectVersion(game, "rumblefort", "A", "the first visit");
    const cachesA = await cacheNames(game);

    // B's install fails half way: A stays whole and in charge, and no cache of B is left. (No page
    // opens meanwhile: its navigation would start an update check of its own.)
    const wasmB = [...files.B].find((f) => /^rumblefort\..*\.wasm$/.test(f));
    const jsB = [...files.B].find((f) => /^pixsmith\..*\.js$/.test(f));
    const faults = [
      { what: `B's ${wasmB} missing (404)`, faults: { [`/${wasmB}`]: { status: 404 } } },
      { what: `a server error (500) on B's ${jsB}`, faults: { [`/${jsB}`]: { status: 500 } } },
      { what: "B's worker with A's rumblefort.html (a deploy half done)", faults: { "/rumblefort.html": { port: ports.A } } },
    ];
    front.to = ports.B;
    for (const fault of faults) {
      front.faults = fault.faults;
      // The worker takes what the browser's HTTP cache holds when it is this version's: empty, so
      // that the faulty host is asked (the last attempt left the good files of B there).
      const cdp = await game.page.createCDPSession();
      await cdp.send("Network.clearBrowserCache");
      await cdp.detach();
      const state = await updateCheck(game);
      const left = await cacheNames(game);
      check(state === "redundant" && JSON.stringify(left) === JSON.stringify(cachesA),
            `update: ${fault.what}: the new worker is ${state}, the caches ${left.join(", ")} (before: ${cachesA.join(", ")})`);
    }
    front.faults = {};
    await goOffline(game);
    for (const program of programs) {
      const player = await open(program);
      await expectVersion(player, program, "A", "after the failed installs, offline");
      await player.page.close();
    }
    front.down = false;

    // B installs in full and waits: the open page of A goes on, a page opened beside it is A's.
    const state = await updateCheck(game);
    check(state === "installed", `update: B is served: its worker is ${state}, waiting for A's pages to close`);
    await game.page.bringToFront();
    await game.press(text("x"));
    check(/INPUT KEY USED FOR UP/.test((await game.screen()).text), "update: the open page of A takes keys while B waits");
    const editor = await open("pixsmith");
    await expectVersion(editor, "pixsmith", "A", "a page opened while B waits");
    await expectVersion(game, "rumblefort", "A", "the open page, while B waits");
    const offered = await Promise.all([game, editor].map(tells));
    check(offered.every(Boolean), `update: both pages of A say "a new version is ready: reload" (${offered})`);

    // Every page of A closed: B alone starts, and A's cache is gone.
    await game.page.close();
    await editor.page.close();
    const gameB = await open("rumblefort");
    await expectVersion(gameB, "rumblefort", "B", "every page of A closed, the game opened again");
    const editorB = await open("pixsmith");
    await expectVersion(editorB, "pixsmith", "B", "and the editor beside it");
    const left = await cacheNames(gameB);
    check(left.length === 1 && !cachesA.includes(left[0]), `update: one cache left, B's (${left.join(", ")}; A's was ${cachesA.join(", ")})`);
    await editorB.page.close();

    // Offline after the update: both pages start, from B's files.
    await goOffline(gameB);
    await gameB.page.close();
    for (const program of programs) {
      const player = await open(program);
      await expectVersion(player, program, "B", "offline after the update");
      await player.page.close();
    }

    // C served while pages of B are open: the game, shown again, finds it, and both pages say so;
    // the editor's button lets C take over and reloads it; the game runs on with B's files and
    // offers the reload too, which starts C.
    front.down = false;
    front.to = ports.B;
    const players = { rumblefort: await open("rumblefort"), pixsmith: await open("pixsmith") };
    front.to = ports.C;
    await players.rumblefort.page.bringToFront();
    await players.rumblefort.page.evaluate(() => document.dispatchEvent(new Event("visibilitychange")));
    const toldC = await Promise.all(Object.values(players).map(tells));
    check(toldC.every(Boolean), `update: C served, the game shown again: both pages of B say a new version is ready (${toldC})`);
    const reload = async (player) => {
      await player.page.bringToFront();
      await Promise.all([player.page.waitForNavigation({ timeout: 20000 }), player.page.click("#update")]);
      await player.page.waitForFunction(() => typeof Module !== "undefined" && Module.rfWaiting === true, { timeout: 60000 });
    };
    await reload(players.pixsmith).catch((e) => errors.push([`the reload button: ${e.message}`]));
    await expectVersion(players.pixsmith, "pixsmith", "C", `the editor's "reload" clicked`);
    await players.rumblefort.page.bringToFront();
    await players.rumblefort.press(text("x"));
    check(/INPUT KEY USED FOR UP/.test((await players.rumblefort.screen()).text), "update: the game beside it takes keys on B's files");
    await expectVersion(players.rumblefort, "rumblefort", "B", "the game beside it");
    await reload(players.rumblefort).catch((e) => errors.push([`the game's reload button: ${e.message}`]));
    await expectVersion(players.rumblefort, "rumblefort", "C", `the game's "reload" clicked`);
    const leftC = await cacheNames(players.rumblefort);
    check(leftC.length === 1 && leftC[0] !== left[0], `update: one cache left, C's (${leftC.join(", ")}; B's was ${left[0]})`);
    const said = errors.flat();
    check(said.length === 0, `update: no console errors (${said.join("; ")})`);
  } finally {
    await context.close();
    front.server.closeAllConnections();
    front.server.close();
    for (const server of servers) process.kill(-server.pid);
  }
}
