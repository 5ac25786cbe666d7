// A first visit's downloads, counted by a proxy in front of the site that sees every request of
// the page and of its service worker: each file comes once (the worker keeps what the page has just
// loaded instead of fetching it again), the online code only for a friend game, and a second page
// of the site downloads nothing.
import http from "node:http";
import { check, freePort } from "./harness.mjs";

async function countingProxy(upstream) {
  const port = await freePort();
  const log = [];  // every answer: its path, status and the bytes sent (compressed as they went)
  const server = http.createServer((request, response) => {
    const forward = http.request({ host: "127.0.0.1", port: upstream, path: request.url, method: request.method, headers: request.headers }, (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      let bytes = 0;
      answer.on("data", (chunk) => { bytes += chunk.length; });
      answer.on("end", () => log.push({ path: new URL(request.url, "http://host").pathname.slice(1), status: answer.statusCode, bytes }));
      answer.pipe(response);
    });
    forward.on("error", () => response.destroy());
    request.pipe(forward);
  });
  await new Promise((resolve) => server.listen(port, "127.0.0.1", resolve));
  return { site: `http://127.0.0.1:${port}`, log, close: () => new Promise((resolve) => { server.closeAllConnections(); server.close(resolve); }) };
}

const downloads = (log) => log.filter((e) => e.status === 200);
const twice = (list) => [...new Set(list.map((e) => e.path).filter((p, i, all) => all.indexOf(p) !== i))];

export async function firstVisitTests(browser, site) {
  const proxy = await countingProxy(Number(new URL(site).port));
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(`${proxy.site}/rumblefort.html`);
    await page.waitForFunction(() => typeof Module !== "undefined" && Module.rfFrame, { timeout: 60000 });
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
    });
    const first = downloads(proxy.log);
    const bytes = first.reduce((sum, e) => sum + e.bytes, 0);
    const online = first.filter((e) => /^(mqtt|online)\./.test(e.path)).map((e) => e.path);
    check(twice(first).length === 0 && first.some((e) => /^rumblefort\..*\.wasm$/.test(e.path)) && first.some((e) => /^pixsmith\..*\.wasm$/.test(e.path)),
          `first visit: ${first.length} files, ${bytes} bytes, each file once (twice: ${twice(first).join(" ") || "none"})`);
    check(online.length === 0, `first visit: no online code for a game at one keyboard (${online.join(" ") || "none"})`);
    // The other program, then a friend game's page: only the online code is new, and only once.
    const before = proxy.log.length;
    const editor = await context.newPage();
    await editor.goto(`${proxy.site}/pixsmith.html`);
    await editor.waitForFunction(() => typeof Module !== "undefined" && Module.rfFrame, { timeout: 60000 });
    const second = downloads(proxy.log.slice(before)).map((e) => e.path);
    check(second.length === 0, `first visit: pixsmith's page then comes from the service worker (downloaded: ${second.join(" ") || "nothing"})`);
    const friendBefore = proxy.log.length;
    for (let i = 0; i < 2; ++i) {
      const friend = await context.newPage();
      await friend.goto(`${proxy.site}/rumblefort.html?host&server=ws://127.0.0.1:9`);
      await friend.waitForFunction(() => typeof mqtt !== "undefined" && typeof Module.rfOnline !== "undefined", { timeout: 60000 });
      await friend.close();
    }
    const friendFiles = downloads(proxy.log.slice(friendBefore)).map((e) => e.path);
    check(friendFiles.length === 2 && friendFiles.every((p) => /^(mqtt|online)\./.test(p)),
          `first visit: a friend game's page loads the online code, once (${friendFiles.join(" ") || "nothing"})`);
  } finally {
    await context.close();
    await proxy.close();
  }
}
