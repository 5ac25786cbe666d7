// A friend game between a native headless seat and the page, through a mosquitto the test starts
// on 127.0.0.1 (free ports for MQTT over TCP and over WebSockets); the page's screens are held
// against the same moves typed at one keyboard.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";
import { Player, check, clock, controls, dataFolder, freePort, nativeBuild, repeat, root, runNative, sameScreen,
         scriptToken, snap, text, work } from "./harness.mjs";

const code = "K7QM-2XWD";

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
function scripts() {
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

async function listening(port) {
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

// The project's broker configuration on free ports of 127.0.0.1. mosquitto 2.0.11 opens the
// WebSocket listener on every interface whatever address it names; the page needs it, so it is
// opened here on a free port, and nothing but this test talks to it.
async function startBroker(folder) {
  const tcp = await freePort(), ws = await freePort();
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
function runSeat(folder, tokens, args, seconds) {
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

export async function onlineTests(browser, site) {
  const folder = path.join(work, "online");
  fs.mkdirSync(folder);
  const { one, seat } = scripts();
  const native = runNative("rumblefort", dataFolder("online-one-keyboard"), one);
  const { broker, tcp, ws } = await startBroker(folder);
  try {
    const host = runSeat(dataFolder("online-host"), seat[1], ["--host", code, "--server", `mqtt://127.0.0.1:${tcp}`], 120);
    const player = new Player(await browser.newPage());
    const said = [];
    player.page.on("console", (m) => said.push(m.text()));
    await player.open(`${site}/rumblefort.html?clock=${clock}&lockstep=1&join=${code}&server=ws://127.0.0.1:${ws}`);
    const shots = await player.play(seat[2]);
    sameScreen(shots.ply1, native.ply1, "a friend game, the page's seat: the friend's move walked on the board");
    sameScreen(shots.ply2, native.ply2, "a friend game, the page's seat: the knight's jump and the winner line");
    // The statistics' turn times of the page's own side can differ by a hundredth: their lines only.
    check(/Player 1\s*\.Player 2/.test(shots.stats.text) && /\.Loser!\s*\.Winner/.test(shots.stats.text),
          "a friend game, the page's seat: the statistics name player 2 the winner");
    const ended = await host;
    check(ended.status === 3, `a friend game: the native host played its keys to the end (status ${ended.status}; ${ended.said.trim()})`);
    check(player.errors.length === 0 && !said.some((line) => /ignored a message/.test(line)),
          `a friend game: no console errors and no message ignored (${player.errors.concat(said).join("; ")})`);
    await player.page.close();
  } finally {
    broker.kill();
  }
}
