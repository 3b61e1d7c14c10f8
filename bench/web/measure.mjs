// Start-up and frame figures of the page, warm browser, localhost (run by tools/web-measure):
// time to the first frame (median of 5 reloads after one warm-up), the wasm heap once the title is up, and
// the frame rate of a level played by the autoplayer.
import { createRequire } from 'node:module';

const require = createRequire(process.env.PLAYWRIGHT + '/');
const { chromium } = require('playwright-core');
const base = process.env.REBOUND_URL;
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
const page = await context.newPage();
const ready = () => page.waitForFunction(() => window.rebound && window.rebound.firstFrameAt() !== null, null, { timeout: 30000 });

const firstFrames = [];
for (let i = 0; i < 6; ++i) {
  await page.goto(base);
  await ready();
  if (i > 0) firstFrames.push(await page.evaluate(() => window.rebound.firstFrameAt()));
}
firstFrames.sort((a, b) => a - b);
const heap = await page.evaluate(() => (typeof wasmMemory !== 'undefined' ? wasmMemory.buffer.byteLength : HEAP8.length));

await page.goto(base + '?level=3&autoplay&fps');
await ready();
await page.waitForFunction(() => window.rebound.dump().game?.state === 'Playing', null, { timeout: 30000 });
const a = await page.evaluate(() => [performance.now(), window.rebound.dump().frame]);
// Every frame's draw calls for those 5 s: the busiest, and how many frames went over 20.
const draws = await page.evaluate(() => new Promise((done) => {
  let most = 0, over = 0, frames = 0;
  const end = performance.now() + 5000;
  const step = () => {
    const calls = window.rebound.dump().render.drawCalls;
    most = Math.max(most, calls);
    over += calls > 20 ? 1 : 0;
    ++frames;
    if (performance.now() < end) requestAnimationFrame(step); else done({ most, over, frames });
  };
  requestAnimationFrame(step);
}));
const b = await page.evaluate(() => [performance.now(), window.rebound.dump().frame]);
const status = await page.evaluate(() => document.getElementById('status').textContent);
await browser.close();

const ms = (v) => Math.round(v) + ' ms';
console.log('first frame, median of 5 warm reloads: ' + ms(firstFrames[2]) + ' (' + firstFrames.map(ms).join(', ') + ')');
console.log('wasm heap after start-up: ' + (heap / 1048576).toFixed(1) + ' MB');
console.log('frame rate in a level played by the autoplayer: ' + ((b[1] - a[1]) / ((b[0] - a[0]) / 1000)).toFixed(1) +
  ' fps (the page says: ' + status + ')');
console.log('draw calls per frame in that level: at most ' + draws.most + ', over 20 in ' + draws.over + ' of ' +
  draws.frames + ' frames');
