// The start over a slow phone network on a slow phone (run by tools/web-measure): Slow 4G (562.5 ms latency,
// 1.44 Mbit/s down, 675 kbit/s up), the CPU slowed 4x, nothing cached. Prints when the loader paints, when
// the wasm has arrived, the first game frame, the main thread's blocking time during the start (every task
// over 50 ms counts its excess, as Lighthouse's Total Blocking Time does) and its longest task, the bytes on
// the wire, and the game's own account of its start (the work done in pieces before the first frame, in how
// many frames, the longest piece); then the next start, from the service worker's copy, at the same CPU.
import { createRequire } from 'node:module';

const require = createRequire(process.env.PLAYWRIGHT + '/');
const { chromium } = require('playwright-core');
const base = process.env.REBOUND_URL;
const runs = Number(process.env.RUNS || 3);
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });

const observe = () => {
  window.__tasks = [];
  new PerformanceObserver((list) => {
    for (const e of list.getEntries()) window.__tasks.push([e.startTime, e.duration]);
  }).observe({ type: 'longtask', buffered: true });
};

// The game's line: "web: the canvas took 130 ms, the game 290 ms, with its art and sounds 800 ms (720 ms of
// work in 15 slices, the longest 130 ms)".
const startLine = /with its art and sounds \d+ ms \((\d+) ms of work in (\d+) slices, the longest (\d+) ms\)/;

async function start(page, cdp, url) {
  let said = null;
  const listen = (m) => { said = startLine.exec(m.text()) || said; };
  page.on('console', listen);
  await page.goto(url);
  await page.waitForFunction(() => window.rebound && window.rebound.firstFrameAt() !== null, null, { timeout: 120000 });
  await page.waitForTimeout(1000);  // the tasks just after the first frame count too
  page.off('console', listen);
  const own = said ? { work: +said[1], pieces: +said[2], piece: +said[3] } : { work: NaN, pieces: NaN, piece: NaN };
  return { ...own, ...await page.evaluate(() => {
    const first = window.rebound.firstFrameAt();
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    const wasm = performance.getEntriesByType('resource').find((r) => /rebound\.wasm/.test(r.name));
    const wire = performance.getEntriesByType('resource').reduce((n, r) => n + (r.transferSize || 0), 0) +
      (performance.getEntriesByType('navigation')[0]?.transferSize || 0);
    const tasks = window.__tasks.filter(([t]) => t <= first + 1000);
    return {
      paint: paint ? paint.startTime : NaN, wasm: wasm ? wasm.responseEnd : NaN, first,
      blocking: tasks.reduce((n, [, d]) => n + Math.max(0, d - 50), 0),
      longest: tasks.reduce((n, [, d]) => Math.max(n, d), 0), wire,
    };
  }) };
}

const cold = [], warm = [];
for (let i = 0; i < runs; ++i) {
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await page.addInitScript(observe);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 562.5, downloadThroughput: 1.44e6 / 8, uploadThroughput: 675e3 / 8 });
  await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
  cold.push(await start(page, cdp, base));
  // The worker takes its copy after the first frame; the next start is served from it.
  await page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller, null, { timeout: 120000 });
  warm.push(await start(page, cdp, base));
  await context.close();
}
await browser.close();

const median = (rows, key) => rows.map((r) => r[key]).sort((a, b) => a - b)[Math.floor(rows.length / 2)];
const s = (v) => (v / 1000).toFixed(2) + ' s';
const ms = (v) => Math.round(v) + ' ms';
const line = (name, rows) => console.log(`${name} (median of ${rows.length}): loader painted ${s(median(rows, 'paint'))}, ` +
  `wasm arrived ${s(median(rows, 'wasm'))}, first game frame ${s(median(rows, 'first'))}, blocking ${ms(median(rows, 'blocking'))}, ` +
  `longest task ${ms(median(rows, 'longest'))}, on the wire ${Math.round(median(rows, 'wire') / 1024)} KB; ` +
  `the start's own work ${ms(median(rows, 'work'))} in ${median(rows, 'pieces')} slices, its longest ${ms(median(rows, 'piece'))}` +
  ` [first frames ${rows.map((r) => s(r.first)).join(', ')}]`);
line('first visit, Slow 4G, CPU 4x, nothing cached', cold);
line('next start, from the service worker, CPU 4x', warm);
