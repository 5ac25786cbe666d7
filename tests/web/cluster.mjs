// A friend game between a native seat and the page through a cluster of three nats-server nodes
// (online/cluster/), started on free ports of 127.0.0.1: the native host on node 1, the page on
// node 2 over WebSockets, each given every node. Skipped, and said so, where nats-server is missing.
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { Player, check, clock, dataFolder, freePort, root, runNative, sameScreen, work } from "./harness.mjs";
import { freshPage, listening, runSeat, scripts } from "./online.mjs";

const server = "/usr/sbin/nats-server";
const mqtt = createRequire(path.join(root, "services", "web", "npm", "package.json"))("mqtt");

// Whether a client of the node gets its own message back: the cluster has elected its leaders and
// made its MQTT streams.
function carries(port) {
  return new Promise((resolve) => {
    const topic = `rumblefort/2/ready-${port}/rf-ready`;
    const client = mqtt.connect(`mqtt://127.0.0.1:${port}`, { protocolVersion: 4, reconnectPeriod: 0, connectTimeout: 3000 });
    const done = (ok) => { clearTimeout(bound); client.end(true); resolve(ok); };
    const bound = setTimeout(() => done(false), 5000);
    client.on("error", () => done(false));
    client.on("message", () => done(true));
    client.on("connect", () => client.subscribe(`${topic}/+`, { qos: 0 }, () => client.publish(`${topic}/sync`, "rf2 sync 1", { qos: 1 })));
  });
}
const code = "TEST-0000-0000-0000-0000-0002-0001";

async function startCluster(folder) {
  const nodes = [];
  for (let n = 1; n <= 3; ++n) nodes.push({ mqtt: await freePort(), ws: await freePort(), route: await freePort() });
  const routes = nodes.map((n) => `nats-route://127.0.0.1:${n.route}`).join(",");
  const processes = nodes.map((n, i) => {
    const conf = path.join(folder, `node${i + 1}.conf`);
    fs.writeFileSync(conf, execFileSync(path.join(root, "online", "cluster", "node-conf"),
      [`node${i + 1}`, "127.0.0.1", String(n.mqtt), String(n.ws), "127.0.0.1", String(n.route), routes,
       path.join(folder, `node${i + 1}-store`)]));
    return spawn(server, ["-c", conf], { stdio: "ignore" });
  });
  const stop = () => processes.forEach((p) => p.kill());
  for (const n of nodes) {
    let ready = await listening(n.mqtt) && await listening(n.ws);
    for (let i = 0; ready && i < 12 && !(await carries(n.mqtt)); ++i) ready = i < 11;
    if (!ready) { stop(); throw new Error("the cluster carries no MQTT messages"); }
  }
  return { nodes, stop };
}

export async function clusterTests(browser, site) {
  if (!fs.existsSync(server)) {
    console.log(`skip the page on a cluster: ${server} is missing (make deps installs nats-server)`);
    return;
  }
  const folder = path.join(work, "cluster");
  fs.mkdirSync(folder);
  const { one, seat } = scripts();
  const native = runNative("rumblefort", dataFolder("cluster-one-keyboard"), one);
  const cluster = await startCluster(folder);
  // The cluster's game user: nats-server takes no room id as a user name.
  const list = (scheme, first) =>
    [0, 1, 2].map((i) => cluster.nodes[(first + i) % 3]).map((n) => scheme === "ws" ? `ws://game:game@127.0.0.1:${n.ws}/mqtt` : `mqtt://game:game@127.0.0.1:${n.mqtt}`).join(",");
  try {
    const host = runSeat(dataFolder("cluster-host"), seat[1], ["--host", code, "--opening", "start", "--server", list("mqtt", 0)], 120);
    const player = new Player(await freshPage(browser));
    const said = [];
    player.page.on("console", (m) => said.push(m.text()));
    await player.open(`${site}/rumblefort.html?clock=${clock}&lockstep=1&join=${code}&server=${encodeURIComponent(list("ws", 1))}`);
    const shots = await player.play(seat[2]).catch((e) => { console.log(`the page said: ${said.join("; ")}`); throw e; });
    sameScreen(shots.ply1, native.ply1, "a friend game on a cluster, the page's seat: the friend's move walked on the board");
    sameScreen(shots.ply2, native.ply2, "a friend game on a cluster, the page's seat: the knight's jump and the winner line");
    sameScreen(shots.stats, native.stats, "a friend game on a cluster, the page's seat: the statistics");
    const ended = await host;
    check(ended.status === 3, `a friend game on a cluster: the native host played its keys to the end (status ${ended.status}; ${ended.said.trim().slice(0, 500)})`);
    check(player.errors.length === 0, `a friend game on a cluster: no console errors (${player.errors.join("; ")})`);
    await player.page.close();
  } finally {
    cluster.stop();
  }
}
