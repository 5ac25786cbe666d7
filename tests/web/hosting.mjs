// The site as a static host serves it: compressed copies by Accept-Encoding that decompress to the
// same bytes, cache rules, one data package for both programs, the pages' titles and tags, a page
// opened as a file, and both pages starting offline from the service worker.
import { spawn } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import zlib from "node:zlib";
import { Player, check, clock, freePort, root, sameScreen, serve, snap, text, webBuild, work, dataFolder, runNative } from "./harness.mjs";

// One request, its body as sent (no decompression).
function get(url, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers }, (response) => {
      const chunks = [];
      response.on("data", (c) => chunks.push(c));
      response.on("end", () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on("error", reject);
  });
}

const decoders = { br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync };

// What a host must do with the site at `site` (`what` names the host): every program file in each
// coding it offers, against the file itself; the pages revalidated; nothing outside the site.
async function hostRules(site, files, what) {
  const programFiles = [...files.rumblefort.scripts.filter((s) => /rumblefort|defaults/.test(s)), files.rumblefort.files["rumblefort.wasm"],
                        files.rumblefort.files["defaults.data"]];
  for (const name of programFiles) {
    const original = fs.readFileSync(path.join(webBuild, "site", name));
    const plain = await get(`${site}/${name}`, { "Accept-Encoding": "identity" });
    const results = [];
    let ok = plain.status === 200 && plain.body.equals(original) && !plain.headers["content-encoding"] &&
             /immutable/.test(plain.headers["cache-control"] || "") && /Accept-Encoding/.test(plain.headers.vary || "");
    for (const coding of ["br", "gzip"]) {
      const r = await get(`${site}/${name}`, { "Accept-Encoding": `${coding === "br" ? "gzip;q=0.5, br" : "gzip"}` });
      const same = r.headers["content-encoding"] === coding && decoders[coding](r.body).equals(original);
      results.push(`${coding} ${r.body.length}`);
      ok = ok && same && r.body.length < original.length;
    }
    check(ok, `${what}: ${name}: ${original.length} bytes, sent as ${results.join(", ")}, each decompressing to the same bytes, cached for good`);
  }
  const wasm = await get(`${site}/${files.rumblefort.files["rumblefort.wasm"]}`, { "Accept-Encoding": "identity" });
  check(wasm.headers["content-type"] === "application/wasm", `${what}: the programs are served as ${wasm.headers["content-type"]}`);
  for (const name of ["rumblefort.html", "index.html", "sw.js", "manifest.webmanifest"]) {
    const r = await get(`${site}/${name}`, { "Accept-Encoding": "br, gzip" });
    const again = await get(`${site}/${name}`, { "Accept-Encoding": "br, gzip", "If-None-Match": r.headers.etag });
    check(r.headers["cache-control"] === "no-cache" && again.status === 304, `${what}: ${name}: no-cache, revalidated (${again.status})`);
  }
  for (const bad of ["/../Makefile", "/%2e%2e/Makefile", "/nothing.html"]) {
    const r = await get(`${site}${bad}`);
    check(r.status === 404, `${what}: ${bad}: ${r.status}`);
  }
}

// Debian's nginx (unpacked by fetch-nginx.sh) serving the site with README.md's configuration, on
// a free port of 127.0.0.1, in the foreground as the tests' own user; stopped by `stop()`.
async function startNginx() {
  const unpacked = path.join(webBuild, "nginx");
  const readme = fs.readFileSync(path.join(root, "README.md"), "utf8");
  const block = readme.match(/```nginx\n([\s\S]*?)```/)[1].replace("/srv/rumblefort/site/", path.join(webBuild, "site") + "/");
  const prefix = fs.mkdtempSync(path.join(work, "nginx-"));
  fs.mkdirSync(path.join(prefix, "empty"));
  const port = await freePort();
  const temp = ["client_body", "proxy", "fastcgi", "uwsgi", "scgi"].map((t) => `${t}_temp_path ${prefix};`).join(" ");
  fs.writeFileSync(path.join(prefix, "nginx.conf"), `load_module ${unpacked}/usr/lib/nginx/modules/ngx_http_brotli_static_module.so;
daemon off; master_process off; pid ${prefix}/nginx.pid; error_log ${prefix}/error.log;
events { worker_connections 64; }
http { access_log off; ${temp}
  server { listen 127.0.0.1:${port}; root ${prefix}/empty;
${block}
  }
}
`);
  const server = spawn(path.join(unpacked, "usr/sbin/nginx"), ["-p", prefix, "-c", path.join(prefix, "nginx.conf"), "-e", path.join(prefix, "error.log")],
                       { stdio: "ignore" });
  const site = `http://127.0.0.1:${port}/rumblefort`;
  for (let i = 0; i < 50; ++i) {
    if (await get(`${site}/index.html`).then((r) => r.status === 200, () => false)) return { site, stop: () => server.kill() };
    await new Promise((r) => setTimeout(r, 100));
  }
  server.kill();
  throw new Error(`nginx did not answer: ${fs.existsSync(path.join(prefix, "error.log")) ? fs.readFileSync(path.join(prefix, "error.log"), "utf8") : "no log"}`);
}

export async function hostingTests(browser, site) {
  const page = await browser.newPage();
  const player = new Player(page);
  const files = {};
  for (const program of ["rumblefort", "pixsmith"]) {
    await page.goto(`${site}/${program}.html`);
    const info = await page.evaluate(() => ({
      title: document.title,
      scripts: Array.from(document.scripts).map((s) => s.getAttribute("src")).filter(Boolean),
      files: window.rfFiles,
      icon: document.querySelector('link[rel="icon"]')?.getAttribute("href"),
      description: document.querySelector('meta[name="description"]')?.content,
      preview: document.querySelector('meta[property="og:title"]')?.content,
      manifest: document.querySelector('link[rel="manifest"]')?.getAttribute("href"),
    }));
    files[program] = info;
    const title = program === "rumblefort" ? "Rumblefort" : "Pixsmith";
    const icon = info.icon ? await get(`${site}/${info.icon}`) : { status: 0, body: Buffer.alloc(0) };
    check(info.title === title && info.preview === title && info.description && icon.status === 200 &&
          icon.body.readUInt32BE(0) === 0x89504e47 && info.manifest,
          `${program}.html: titled ${info.title}, a description and link preview, a PNG favicon, the manifest`);
  }
  check(files.rumblefort.files["defaults.data"] === files.pixsmith.files["defaults.data"] && /^defaults\.[0-9a-f]{12}\.data$/.test(files.rumblefort.files["defaults.data"]),
        `both programs load one data package (${files.rumblefort.files["defaults.data"]})`);
  const manifest = JSON.parse((await get(`${site}/manifest.webmanifest`)).body.toString());
  check(manifest.name === "Rumblefort" && manifest.display === "standalone" && manifest.theme_color && manifest.icons.length > 0,
        `manifest: ${manifest.name}, ${manifest.display}, ${manifest.icons.length} icons`);

  await hostRules(site, files, "make serve-web");

  // The README's nginx configuration does the same, and the game plays from it.
  const nginx = await startNginx();
  try {
    await hostRules(nginx.site, files, "nginx");
    const native = runNative("rumblefort", dataFolder("nginx"), [snap("logo"), text("x"), snap("keys")]);
    const visitor = new Player(await browser.newPage());
    await visitor.open(`${nginx.site}/rumblefort.html?clock=${clock}&lockstep=1`);
    const shots = await visitor.play([snap("logo"), text("x"), snap("keys")]);
    sameScreen(shots.logo, native.logo, "nginx: rumblefort starts");
    sameScreen(shots.keys, native.keys, "nginx: and takes keys");
    check(visitor.errors.length === 0, `nginx: no console errors (${visitor.errors.join("; ")})`);
    await visitor.page.close();
  } finally {
    nginx.stop();
  }

  // A page opened as a file says it needs a server (its failed loads are no errors of the page's).
  await page.close();
  const filePage = await browser.newPage();
  await filePage.goto(`file://${path.join(webBuild, "site", "rumblefort.html")}`);
  await filePage.waitForFunction(() => /served over HTTP/.test(document.getElementById("status").textContent), { timeout: 10000 }).catch(() => {});
  const said = await filePage.$eval("#status", (s) => s.textContent);
  check(/must be served over HTTP/.test(said), `opened as a file: "${said}"`);
  await filePage.close();

  // Offline: a site of its own, visited once; the server stopped and the HTTP cache cleared, both
  // pages start from the service worker.
  const native = runNative("rumblefort", dataFolder("offline"), [snap("logo"), text("x"), snap("keys")]);
  const port = await freePort();
  const server = await serve(port);
  const offlineSite = `http://127.0.0.1:${port}`;
  const lockstep = `?clock=${clock}&lockstep=1`;
  const visitor = new Player(await browser.newPage());
  try {
    await visitor.open(`${offlineSite}/rumblefort.html${lockstep}`);
    await visitor.page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((resolve) => navigator.serviceWorker.addEventListener("controllerchange", resolve, { once: true }));
    });
  } finally {
    process.kill(-server.pid);
  }
  const cdp = await visitor.page.createCDPSession();
  await cdp.send("Network.clearBrowserCache");
  const down = await get(`${offlineSite}/rumblefort.html`).then(() => false, () => true);
  check(down, "offline: the server is stopped");
  await visitor.open(`${offlineSite}/rumblefort.html${lockstep}`);
  const shots = await visitor.play([snap("logo"), text("x"), snap("keys")]);
  sameScreen(shots.logo, native.logo, "offline: rumblefort starts from the service worker");
  sameScreen(shots.keys, native.keys, "offline: and takes keys");
  await visitor.open(`${offlineSite}/pixsmith.html${lockstep}`);
  const editor = await visitor.screen();
  check(editor.width > 0 && editor.text.length > 0, "offline: pixsmith starts from the service worker");
  check(visitor.errors.length === 0 && player.errors.length === 0, `hosting: no console errors (${[...visitor.errors, ...player.errors].join("; ")})`);
  await visitor.page.close();
}
