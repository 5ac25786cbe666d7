// A friend game between a native headless seat and the page, through a mosquitto the test starts
// on 127.0.0.1 (free ports for MQTT over TCP and over WebSockets); the page's screens are held
// against the same moves typed at one keyboard.
import { spawn } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import net from "node:net";
import path from "node:path";
import { Player, check, clock, controls, dataFolder, freePort, nativeBuild, repeat, root, runNative, sameScreen,
         scriptToken, snap, text, work } from "./harness.mjs";

const code = "K7QM-2XWD-9PQR-ABCD-EFGH-JKMN-PQR0";
// An invite of its own for each game of the tests.
const inviteOf = (n) => `TEST-0000-0000-0000-0000-0001-${String(n).padStart(4, "0")}`;

// The cursor's walk from square to square (rows down, columns right; it starts on 1,1).
function walk(cursor, to) {
  const keys = [...repeat(to[0] > cursor[0] ? "down" : "up", Math.abs(to[0] - cursor[0])),
                ...repeat(to[1] > cursor[1] ? "right" : "left", Math.abs(to[1] - cursor[1]))];
  cursor[0] = to[0];
  cursor[1] = to[1];
  return keys;
}

// Side 1 moves a pawn; side 2's knight jumps onto side 1's king. Each seat types its own moves
// and the keys of the screens after the last; a snapshot follows each move.
export function scripts() {
  const moves = [[[2, 8], [3, 8]], [[8, 2], [1, 5]]];
  const cursor = [1, 1];
  const start = [...controls, text("1")];
  const seat = { 1: [...start], 2: [...start] };
  const one = [...start];
  moves.forEach(([from, to], i) => {
    const keys = [...walk(cursor, from), "enter", ...walk(cursor, to), "enter", snap(`ply${i + 1}`)];
    one.push(...keys);
    seat[i % 2 === 0 ? 1 : 2].push(...keys);
    seat[i % 2 === 0 ? 2 : 1].push(snap(`ply${i + 1}`));  // the friend's move, walked on this seat's board
  });
  const end = [text("k"), snap("stats"), text("k")];  // the winner line's key, the statistics'
  for (const s of [one, seat[1], seat[2]]) s.push(...end);
  return { one, seat };
}

export async function listening(port) {
  for (let i = 0; i < 100; ++i) {
    const ok = await new Promise((resolve) => {
      const socket = net.connect(port, "127.0.0.1", () => { socket.end(); resolve(true); });
      socket.on("error", () => resolve(false));
    });
    if (ok) return true;
    await new Promise((r) => setTimeout(r, 100));
  }
  return false;
}

// The page's own MQTT library (services/web/npm), here in node: the test plays the friend's seat,
// keying and sealing its messages with the page's own WebCrypto code (online.js).
const mqtt = createRequire(path.join(root, "services", "web", "npm", "package.json"))("mqtt");
const { rfRoomSecret, rfSeal, rfOpen } = createRequire(import.meta.url)(path.join(root, "services", "web", "page", "online.js"));

// The project's broker configuration on free ports of 127.0.0.1. mosquitto 2.0.11 opens the
// WebSocket listener on every interface whatever address it names; the page needs it, so it is
// opened here on a free port, and nothing but this test talks to it.
// Started again on the same ports, it has forgotten every message it kept.
async function startBroker(folder, ports = {}) {
  const tcp = ports.tcp ?? await freePort(), ws = ports.ws ?? await freePort();
  const conf = fs.readFileSync(path.join(root, "online", "broker.conf.in"), "utf8")
    .replaceAll("@TCP_PORT@", String(tcp)).replaceAll("@WS_PORT@", String(ws)).replaceAll("@ADDRESS@", "127.0.0.1")
    .replaceAll("@ACL_FILE@", path.join(root, "online", "broker.acl"));
  // Started as root, mosquitto would drop to its own user, which cannot read the ACL of a checkout
  // in a private folder: the test's broker stays the user who runs the test.
  const asRoot = process.getuid?.() === 0;
  fs.writeFileSync(path.join(folder, "broker.conf"), (asRoot ? "user root\n" : "") + conf);
  const broker = spawn("/usr/sbin/mosquitto", ["-c", path.join(folder, "broker.conf")], { stdio: "ignore" });
  if (!(await listening(tcp)) || !(await listening(ws))) {
    broker.kill();
    throw new Error("mosquitto did not listen");
  }
  return { broker, tcp, ws };
}

// The native seat as a process, bounded: it is killed if it has not ended after `seconds`.
export function runSeat(folder, tokens, args, seconds) {
  fs.writeFileSync(path.join(folder, "keys.txt"), tokens.map(scriptToken).join(" ") + "\n");
  fs.mkdirSync(path.join(folder, "snaps"));
  const seat = spawn(path.join(nativeBuild, "bin", "rumblefort"),
                     ["--headless", "--keys", "keys.txt", "--snapshots", "snaps", "--clock", clock, ...args],
                     { cwd: folder, stdio: ["ignore", "pipe", "pipe"] });
  let said = "";
  seat.stdout.on("data", (d) => { said += d; });
  seat.stderr.on("data", (d) => { said += d; });
  const bound = setTimeout(() => seat.kill(), seconds * 1000);
  return new Promise((resolve) => seat.on("exit", (status) => { clearTimeout(bound); resolve({ status, said }); }));
}

// A page with storage of its own, as at a first visit: the data folder the native runs start from
// (earlier pages of the tests leave records in theirs, which changes what a game's start costs).
export async function freshPage(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  page.once("close", () => context.close().catch(() => {}));
  return page;
}

// --- the friend's seat played by the test, message by message, so that the test decides when the
// page waits and what the room hears ---

// The friend (side 1, or a stranger who holds the invite: `seat` false) as the room hears it: every
// message sealed with the invite's key, the page's probes answered as a seat answers them.
class Friend {
  static id = "rf-00000000000f2e2d";
  static async make(port, invite, id = Friend.id, seat = true) {
    const f = new Friend();
    f.secret = await rfRoomSecret(invite);
    f.id = id;
    f.seat = seat;
    f.heardSoFar = [];
    f.connections = 0;
    f.plies = new Map();  // "client ply" -> text, of game 1
    f.holder2 = null;     // the client that claimed side 2 last
    const willTopic = f.topic("presence");
    f.client = mqtt.connect(`mqtt://127.0.0.1:${port}`, {
      clientId: id, username: f.secret.room, clean: true, protocolVersion: 4, reconnectPeriod: 300, connectTimeout: 5000,
      will: { topic: willTopic, payload: Buffer.from(await rfSeal(f.secret.key, willTopic, "rf2 away 1")), qos: 1, retain: true },
    });
    f.client.on("connect", () => {
      f.connections += 1;
      f.client.subscribe(`rumblefort/2/${f.secret.room}/+/+`, { qos: 1 });
    });
    f.reading = Promise.resolve();
    f.client.on("message", (topic, payload) => {
      const bytes = new Uint8Array(payload);
      f.reading = f.reading.then(() => rfOpen(f.secret.key, topic, bytes)).then((t) => {
        if (t) f.heardOpened(topic, Buffer.from(t).toString("latin1"));
      });
    });
    f.client.on("error", () => {});
    return f;
  }
  heardOpened(topic, text) {
    this.heardSoFar.push({ topic, text });
    const from = topic.split("/")[3];
    if (from === this.id) return;
    const words = text.split(" ");
    if (words[1] === "claim" && words[2] === "2") this.holder2 = from;
    if (words[1] === "ply" && words[2] === "1" && from === this.holder2) this.plies.set(Number(words[3]), text);
    if (this.seat && words[1] === "probe") {
      let known = 0;
      while (this.plies.has(known + 1)) known += 1;
      this.say("alive", `rf2 alive ${words[2]} ${this.holder2 || "-"} 0 ${known ? 1 : 0} ${known}`, false);
    }
  }
  topic(kind) { return `rumblefort/2/${this.secret.room}/${this.id}/${kind}`; }
  // Sealed, unless `clear`; the messages go out in the order they were said.
  say(kind, text, retain = true, clear = false) {
    const topic = this.topic(kind);
    this.sending = (this.sending || Promise.resolve()).then(async () => {
      const payload = clear ? Buffer.from(text, "latin1") : Buffer.from(await rfSeal(this.secret.key, topic, text));
      this.client.publish(topic, payload, { qos: 1, retain });
    });
  }
  // Side 1's claim and presence (again, after a broker that forgot them), and its ready.
  sayHere(ready) {
    this.say("claim", "rf2 claim 1 0 0 1");
    this.say("presence", `rf2 here ${Math.max(1, this.connections)}`);
    if (ready) this.say("ready", `rf2 ready ${ready}`);
  }
  play(ply, [[fr, fc], [tr, tc]]) {
    const text = `rf2 ply 1 ${ply} ${fr} ${fc} ${tr} ${tc} 0`;
    this.plies.set(ply, text);
    this.say(`ply-${ply}`, text);
  }
  // Waits (at most `seconds`) for another client's message on its topic ending in `/kind` with `text`;
  // only messages from `since` on count.
  async heard(kind, text, seconds = 20, since = 0) {
    const matches = (m) => m.text === text && m.topic.endsWith(`/${kind}`) && !m.topic.includes(this.id);
    for (let waited = 0; waited < seconds * 1000; waited += 50) {
      if (this.heardSoFar.slice(since).some(matches)) return true;
      await sleep(50);
    }
    return false;
  }
  // The connection breaks without a word: the broker says the friend's will, "away".
  drop() {
    this.client.options.reconnectPeriod = 0;
    this.client.stream.destroy();
  }
  end() { this.client.end(true); }
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// One game between the friend (side 1) and the page (side 2): ply 1 side 1's pawn, ply 2 the
// page's pawn, ply 3 side 1's knight onto side 2's king. `middle` runs while the page waits for
// ply 3 (its own move is sent); the page's screens of the winner line and the statistics come back.
const friendMoves = [[[2, 8], [3, 8]], [[7, 1], [6, 1]], [[1, 2], [8, 5]]];
function friendGameKeys() {
  const cursor = [1, 1];
  const keys = friendMoves.map(([from, to]) => [...walk(cursor, from), "enter", ...walk(cursor, to), "enter"]);
  const start = [...controls, text("1")], end = [snap("win"), text("k"), snap("stats"), text("k")];
  return { one: [...start, ...keys[0], ...keys[1], snap("ply2"), ...keys[2], ...end], start, ply2: keys[1], end };
}

async function friendGame({ browser, site, broker, room, middle }) {
  const keys = friendGameKeys();
  const ctx = { broker, room, keys, friends: [await Friend.make(broker.tcp, room)], said: [] };
  ctx.friend = () => ctx.friends[ctx.friends.length - 1];
  ctx.friend().sayHere(1);
  ctx.friend().play(1, friendMoves[0]);
  ctx.player = new Player(await freshPage(browser));
  ctx.player.page.on("console", (m) => ctx.said.push(m.text()));
  ctx.url = `${site}/rumblefort.html?clock=${clock}&lockstep=1&join=${room}&server=ws://127.0.0.1:${broker.ws}`;
  try {
    await ctx.player.open(ctx.url);
    await ctx.player.play([...keys.start, ...keys.ply2.slice(0, -1)]);
    await ctx.player.page.keyboard.press("Enter");  // the page's move: no key waits until ply 3 has come
    const sent = await ctx.friend().heard("ply-2", "rf2 ply 1 2 7 1 6 1 0");
    ctx.waits = await ctx.player.page.evaluate(() => Module.rfWaits);
    if (sent) await middle(ctx);
    ctx.friend().play(3, friendMoves[2]);
    await ctx.player.waitForNextWait(ctx.waits);
    return { sent, said: ctx.said, errors: ctx.player.errors, shots: await ctx.player.play(keys.end) };
  } finally {
    for (const f of ctx.friends) f.end();
    await ctx.player.page.close();
  }
}

// Each hostile message of the flood, from a stranger who knows the room's code or from the friend
// itself, and what the page says when it turns it away. None may be played.
const stranger = "rf-0000000000000bad";
const hostile = [
  { what: "not sealed with the invite's key", from: stranger, kind: "ply-3", text: "rf2 ply 1 3 1 2 8 5 0", clear: true, why: "not sealed with this room's invite" },
  { what: "oversized", from: stranger, kind: "ply-3", text: "rf2 ply 1 3 1 2 8 5 0 " + "x".repeat(500), why: "bytes, more than a message" },
  { what: "another protocol's", from: stranger, kind: "ply-3", text: "rf1 ply 1 3 1 2 8 5 0", why: "not a message of protocol version 2" },
  { what: "off the board", from: stranger, kind: "ply-3", text: "rf2 ply 1 3 9 2 0 5 0", why: "malformed ply" },
  { what: "a number with a leading zero", from: stranger, kind: "ready", text: "rf2 ready 01", why: "malformed ready" },
  { what: "control characters", from: stranger, kind: "sync", text: "rf2 sync \u0000\u001b[2J", why: "malformed sync", retain: false },
  // (The broker itself cuts off a client that puts control characters in a topic.)
  { what: "letters beyond ASCII in the topic", from: stranger, kind: "ply-3\u00e9", text: "rf2 ply 1 3 1 2 8 5 0", why: "ply 3 on the topic of another" },
  { what: "a long topic", from: stranger, kind: "ply-" + "9".repeat(300), text: "rf2 ply 1 3 1 2 8 5 0", why: "ply 3 on the topic of another" },
  { what: "no such message", from: stranger, kind: "move", text: "rf2 ply 1 3 1 2 8 5 0", why: "no such message" },
  { what: "the winning move from no seat", from: stranger, kind: "ply-3", text: "rf2 ply 1 3 1 2 8 5 0", why: "a message from a client that holds no side" },
  { what: "the page's move from the friend", from: Friend.id, kind: "ply-4", text: "rf2 ply 1 4 6 1 5 1 0", why: "ply 4 from the player of the other side" },
  { what: "the friend's first move changed", from: Friend.id, kind: "ply-1", text: "rf2 ply 1 1 2 7 3 7 0", why: "ply 1 changed after it was sent" },
];

// The friend's first ply as the rules refuse it: each leaves the board as it was.
const refusedFirstPlies = [
  { what: "a rook through its own pawn", text: "rf2 ply 1 1 1 1 5 1 0" },
  { what: "a pawn three squares on", text: "rf2 ply 1 1 2 4 5 4 0" },
  { what: "a piece of the page's side", text: "rf2 ply 1 1 7 1 6 1 0" },
  { what: "a promotion without a pawn on the far row", text: "rf2 ply 1 1 2 4 3 4 5" },
];

// The cells of the turn's line (row 1 from column 14, 8 x 8 pixels each) as indices.
function lineCell(shot, i) {
  const cell = [];
  for (let y = 0; y < 8; ++y)
    for (let x = 0; x < 8; ++x) cell.push(shot.indices[y * shot.width + 104 + 8 * i + x]);
  return cell.join(",");
}

// The shot with the statistics' time row (text row 6) blanked, in `palette`'s colour 0: the time
// of a side whose turn held a notice, or was caught up at once after a reload, is not the time of
// the same keys at one keyboard.
function withoutTimes(shot, palette) {
  const out = { ...shot, indices: [...shot.indices], rgba: shot.rgba && [...shot.rgba] };
  for (let i = 40 * shot.width; i < 48 * shot.width; ++i) {
    out.indices[i] = 0;
    if (out.rgba) out.rgba.splice(4 * i, 4, palette[0], palette[1], palette[2], 255);
  }
  return out;
}

const turnLine = (shot) => [...Array(13).keys()].map((i) => lineCell(shot, i));

// Waits (at most 15 s) for a shown frame that passes `test`; null when none came.
async function shownFrame(player, test) {
  for (let i = 0; i < 150; ++i) {
    const shot = await player.screen();
    if (test(shot)) return shot;
    await sleep(100);
  }
  return null;
}

// The friend's connection breaks while the page waits for its move, and the friend comes back.
function awayAndBack(native) {
  return async (ctx) => {
    const turn = turnLine(native.ply2);  // "Player 1 turn"
    check(await shownFrame(ctx.player, (shot) => turnLine(shot).join() === turn.join()) !== null,
          "the page waits for the friend's move: it shows \"Player 1 turn\"");
    ctx.friend().drop();
    // "Player 1 away" in place of "Player 1 turn": its "a", "w", "a", "y" drawn as "Player" draws
    // its "a" and "y", the "w" some other glyph.
    const away = await shownFrame(ctx.player, (shot) => lineCell(shot, 9) !== turn[9]);
    const line = away && turnLine(away);
    check(away && line.slice(0, 9).join() === turn.slice(0, 9).join() && line[9] === turn[2] &&
          line[11] === turn[2] && line[12] === turn[3] && !turn.includes(line[10]),
          "the friend's connection broken: the page says \"Player 1 away\" in place of \"Player 1 turn\"");
    ctx.friends.push(await Friend.make(ctx.broker.tcp, ctx.room));
    await waitFor(() => ctx.friend().connections > 0, 5);
    ctx.friend().connections = 2;  // the same client id again: its presence of a later connection
    ctx.friend().sayHere();
    check(await shownFrame(ctx.player, (shot) => turnLine(shot).join() === turn.join()) !== null,
          "the friend back: the page shows \"Player 1 turn\" again");
  };
}

// The page is reloaded in the middle of the game: it rejoins, walks the game so far at once, and
// waits for the friend's next move, which comes only then (were it known at the menu's "1", it
// would be walked at once too, its screens answered).
function reloaded(native) {
  return async (ctx) => {
    await ctx.player.page.reload();
    await ctx.player.page.waitForFunction(() => typeof Module !== "undefined" && Module.rfWaiting === true, { timeout: 60000 });
    await ctx.player.play(ctx.keys.start.slice(0, -1));
    ctx.waits = await ctx.player.page.evaluate(() => Module.rfWaits);
    await ctx.player.page.keyboard.press("1");
    const turn = turnLine(native.ply2).join();
    check(await shownFrame(ctx.player, (shot) => turnLine(shot).join() === turn) !== null,
          "a page reloaded mid-game: it joins again and waits for the friend's move");
  };
}

// The broker restarts without what it kept: the page says its claim and moves again.
function brokerRestart(folder) {
  return async (ctx) => {
    const since = ctx.friend().heardSoFar.length;
    ctx.broker.broker.kill("SIGKILL");
    await new Promise((r) => ctx.broker.broker.once("exit", r));
    Object.assign(ctx.broker, await startBroker(folder, ctx.broker));
    ctx.friend().sayHere(1);
    check(await ctx.friend().heard("ply-2", "rf2 ply 1 2 7 1 6 1 0", 20, since) &&
          await ctx.friend().heard("claim", "rf2 claim 2 0 0 1", 1, since),
          "a broker restarted mid-game: the page says its claim and its move again");
    ctx.friend().play(1, friendMoves[0]);
  };
}

// Each hostile message once, each turned away in its own words; then all of them many times over
// (the broker, which queues at most 100 messages for a client, drops most of those) while the page
// waits for the friend's move.
async function flood(ctx) {
  // A stranger who holds the invite, which no stranger has: what the seat makes of what opens.
  const strangers = await Friend.make(ctx.broker.tcp, ctx.room, stranger, false);
  ctx.friends.unshift(strangers);  // the friend plays on
  const send = (m) => (m.from === stranger ? strangers : ctx.friend()).say(m.kind, m.text, m.retain !== false, m.clear);
  for (const m of hostile) {
    const since = ctx.said.length;
    send(m);
    check(await waitFor(() => ctx.said.slice(since).some((line) => line.includes("ignored a message") && line.includes(m.why)), 10),
          `a flood of hostile messages: ${m.what}: ignored ("${m.why}")`);
  }
  for (let round = 0; round < 80; ++round) hostile.forEach(send);
  // The broker drops what it cannot queue for the page: the friend's move waits until the flood is read.
  let lines = -1;
  for (let i = 0; i < 100 && lines !== ctx.said.length; ++i) {
    lines = ctx.said.length;
    await sleep(300);
  }
  check(!ctx.said.some((line) => /[^\u0020-\u007e]/.test(line)),
        "a flood of hostile messages: the page's lines about them are plain ASCII, nothing to show as anything else");
}

async function waitFor(test, seconds) {
  for (let waited = 0; waited < seconds * 1000; waited += 50) {
    if (test()) return true;
    await sleep(50);
  }
  return test();
}

// A first move of the friend that the rules refuse: the page says so and plays nothing; when the
// friend then leaves, the board is the one the game began with.
async function refusedMove({ browser, site, broker, room, ply, native }) {
  const friend = await Friend.make(broker.tcp, room);
  friend.sayHere(1);
  friend.say("ply-1", ply.text);
  const player = new Player(await freshPage(browser));
  const said = [];
  player.page.on("console", (m) => said.push(m.text()));
  try {
    await player.open(`${site}/rumblefort.html?clock=${clock}&lockstep=1&join=${room}&server=ws://127.0.0.1:${broker.ws}`);
    await player.play(controls);
    const waits = await player.page.evaluate(() => Module.rfWaits);
    await player.page.keyboard.press("1");
    const refused = await waitFor(() => said.some((line) => line.includes("ignored ply 1 of Player 1: the rules refuse that move")), 20);
    friend.say("presence", "rf2 left 1");
    await player.waitForNextWait(waits);
    const shot = await player.screen();
    const board = (s) => ({ ...s, indices: s.indices.slice(16 * s.width), rgba: s.rgba?.slice(64 * s.width), height: s.height - 16, canvasHeight: s.height - 16 });
    check(refused && /Player 1 left/.test(shot.text), `the friend's first move, ${ply.what}: refused, and the friend's leaving shown`);
    sameScreen(board(shot), { ...board(native), palette: native.palette }, `the friend's first move, ${ply.what}: the board as the game began`);
  } finally {
    friend.end();
    await player.page.close();
  }
}

export async function onlineTests(browser, site) {
  const folder = path.join(work, "online");
  fs.mkdirSync(folder);
  const { one, seat } = scripts();
  const native = runNative("rumblefort", dataFolder("online-one-keyboard"), one);
  const broker = await startBroker(folder);
  const { tcp, ws } = broker;
  try {
    const host = runSeat(dataFolder("online-host"), seat[1], ["--host", code, "--opening", "start", "--server", `mqtt://127.0.0.1:${tcp}`], 120);
    const player = new Player(await freshPage(browser));
    const said = [];
    player.page.on("console", (m) => said.push(m.text()));
    // The page is given a list of brokers whose first answers nothing: it plays through the next.
    const down = await freePort();
    await player.open(`${site}/rumblefort.html?clock=${clock}&lockstep=1&join=${code}&server=ws://127.0.0.1:${down},ws://127.0.0.1:${ws}`);
    const shots = await player.play(seat[2]);
    sameScreen(shots.ply1, native.ply1, "a friend game, the page's seat: the friend's move walked on the board");
    sameScreen(shots.ply2, native.ply2, "a friend game, the page's seat: the knight's jump and the winner line");
    sameScreen(shots.stats, native.stats, "a friend game, the page's seat: the statistics, turn times and all");
    const ended = await host;
    check(ended.status === 3, `a friend game: the native host played its keys to the end (status ${ended.status}; ${ended.said.trim()})`);
    // The broker that is down is told of by the browser itself; nothing else may be.
    const errors = player.errors.filter((line) => !line.includes(`127.0.0.1:${down}/`));
    check(errors.length === 0 && !said.some((line) => /ignored a message/.test(line)),
          `a friend game: no console errors and no message ignored (${errors.concat(said).join("; ")})`);
    check(said.concat(player.errors).some((line) => line.includes(`127.0.0.1:${down}/`)),
          "a friend game: the page tried the list's first broker, which is down, before the next");
    await player.page.close();
    await friendGameTests(browser, site, broker, folder);
  } finally {
    broker.broker.kill();
  }
}

// The page against the friend's seat played by the test: the friend away and back, the page
// reloaded, the broker restarted, a flood of hostile messages, and first moves the rules refuse.
async function friendGameTests(browser, site, broker, folder) {
  const native = runNative("rumblefort", dataFolder("friend-one-keyboard"), friendGameKeys().one);
  const start = runNative("rumblefort", dataFolder("friend-start"), [...controls, text("1"), snap("board")]);
  const cases = [
    { what: "the friend away and back", room: inviteOf(1), middle: awayAndBack(native), times: false },
    { what: "the page reloaded", room: inviteOf(2), middle: reloaded(native), times: false },
    { what: "the broker restarted", room: inviteOf(3), middle: brokerRestart(folder), times: true },
    { what: "a flood of hostile messages", room: inviteOf(4), middle: flood, times: true },
  ];
  for (const c of cases) {
    const game = await friendGame({ browser, site, broker, room: c.room, middle: c.middle });
    if (!check(game.sent, `${c.what}: the page's move came`)) continue;
    sameScreen(game.shots.win, native.win, `${c.what}: the friend's winning move and the winner line`);
    // Only where no notice was drawn and nothing was caught up do the turn times equal the one-keyboard ones.
    const stats = c.times ? [game.shots.stats, native.stats] : [withoutTimes(game.shots.stats, native.stats.palette), withoutTimes(native.stats, native.stats.palette)];
    sameScreen(stats[0], { ...stats[1], palette: native.stats.palette }, `${c.what}: the statistics${c.times ? ", turn times and all" : " but the times"}`);
    check(game.errors.length === 0, `${c.what}: no console errors (${game.errors.join("; ")})`);
  }
  for (const [i, ply] of refusedFirstPlies.entries())
    await refusedMove({ browser, site, broker, room: inviteOf(10 + i), ply, native: start.board });
}
