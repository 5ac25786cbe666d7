import puppeteer from 'puppeteer-core';
import fs from 'fs';
const out = '/tmp/webtry/look'; fs.mkdirSync(out, {recursive: true});
const args=['--headless','--disable-gpu','--no-first-run','--disable-background-networking','--disable-component-update','--disable-sync','--no-sandbox'];
const b = await puppeteer.launch({executablePath:'/usr/bin/chromium', headless:true, args, userDataDir: fs.mkdtempSync('/tmp/webtry/ud')});
const p = await b.newPage();
await p.setViewport({width:1280, height:800});
p.on('console', m=>console.log('console:', m.type(), m.text()));
p.on('pageerror', e=>console.log('pageerror:', e.message));
const sleep = ms => new Promise(r=>setTimeout(r,ms));
const t0 = Date.now();
await p.goto('http://127.0.0.1:8765/rumblefort.html');
await p.waitForFunction(() => Module.rfFirstFrameMs !== undefined, {timeout: 60000});
console.log('first frame ms (page)', await p.evaluate(() => Module.rfFirstFrameMs), 'since goto', Date.now()-t0);
await sleep(1500); await p.screenshot({path: out+'/1-intro.png'});
// wait for the logo: frames stop changing
for (let i = 0; i < 8; i++) { await sleep(2000); await p.screenshot({path: out+`/1-intro-${i}.png`}); console.log(i, await p.evaluate(() => Module.rfFrame.count)); }
await p.screenshot({path: out+'/2-logo.png'});
await p.keyboard.press('x'); await sleep(500); await p.screenshot({path: out+'/3-keys.png'});
for (const k of ['w','s','a','d','e']) { await p.keyboard.press(k); await sleep(200); }
await sleep(500); await p.screenshot({path: out+'/4-menu.png'});
// CPU of every chromium process while the menu waits
const pids = () => fs.readdirSync('/proc').filter(d => /^\d+$/.test(d)).filter(d => { try { return fs.readFileSync(`/proc/${d}/cmdline`,'utf8').includes('/tmp/webtry/ud') || fs.readFileSync(`/proc/${d}/cmdline`,'utf8').includes('chromium'); } catch { return false; } });
const ticks = () => { const r = {}; for (const d of pids()) { try { const f = fs.readFileSync(`/proc/${d}/stat`,'utf8').split(') ')[1].split(' '); r[d] = (+f[11]) + (+f[12]); } catch {} } return r; };
const a = ticks(); const ta = Date.now(); await sleep(10000); const z = ticks(); const tz = Date.now();
let total = 0; const per = [];
for (const d in z) { const dt = z[d] - (a[d] || 0); total += dt; if (dt > 0) per.push([d, dt, fs.readFileSync(`/proc/${d}/cmdline`,'utf8').split('\0').find(x=>x.startsWith('--type=')) || 'browser']); }
console.log('cpu while menu waits: ', (total / 100) / ((tz - ta) / 1000) * 100, '% of one core over', (tz-ta)/1000, 's', JSON.stringify(per));
await p.keyboard.press('1'); await sleep(800); await p.screenshot({path: out+'/5-board-1280.png'});
// walk with the typed letters: d (right) e (enter) then s x7, d x3, e
for (const k of ['d','e', 's','s','s','s','s','s','s','d','d','d','e']) { await p.keyboard.press(k); await sleep(400); }
await sleep(3000); await p.screenshot({path: out+'/6-kill.png'});
for (let i = 0; i < 20; i++) { await sleep(500); const t = await p.evaluate(() => Module.rfFrame.count); }
await p.screenshot({path: out+'/7-victory.png'});
await p.setViewport({width:500, height:700}); await sleep(500); await p.screenshot({path: out+'/8-victory-500.png'});
await p.keyboard.press('Escape'); await sleep(1000); await p.screenshot({path: out+'/9-stats-500.png'});
console.log('shot');
await b.close();
