// What a level costs to draw in the browser, against a WebGL canvas of the same size cleared every frame, in
// one browser run (run by tools/web-measure; ROUNDS=N rounds of each, 3; SECONDS=N a window, 5):
//   - the CPU share of every process of the browser while the autoplayer plays a level, as the page draws
//     it and with WebGL (?renderer=gpu), and while the cleared canvas runs, taken in turns; the medians and
//     the ratios;
//   - the GL calls of a frame in each (draws, texture uploads) and the pixels read back from the GPU once
//     the first frame was drawn, which should be none.
import { createRequire } from 'node:module';

const require = createRequire(process.env.PLAYWRIGHT + '/');
const { chromium } = require('playwright-core');
const base = process.env.REBOUND_URL;
const rounds = Number(process.env.ROUNDS || 3);
const seconds = Number(process.env.SECONDS || 5);
const level = process.env.LEVEL || '3';

// Counts what the page asks of WebGL: every call that sends pixels either way or draws.
const countGl = () => {
  const counts = { readPixels: 0, readPixelsAfterStart: 0, uploads: 0, draws: 0, frames: 0 };
  window.glCounts = counts;
  const wrap = (proto, name, key) => {
    const original = proto[name];
    if (!original) return;
    proto[name] = function (...args) {
      ++counts[key];
      if (key === 'readPixels' && window.rebound && window.rebound.firstFrameAt() !== null) ++counts.readPixelsAfterStart;
      return original.apply(this, args);
    };
  };
  for (const proto of [window.WebGLRenderingContext?.prototype, window.WebGL2RenderingContext?.prototype]) {
    if (!proto) continue;
    wrap(proto, 'readPixels', 'readPixels');
    for (const name of ['texImage2D', 'texSubImage2D']) wrap(proto, name, 'uploads');
    for (const name of ['drawArrays', 'drawElements']) wrap(proto, name, 'draws');
  }
  const frame = () => { ++counts.frames; requestAnimationFrame(frame); };
  requestAnimationFrame(frame);
};

// A canvas of the game's size in pixels, cleared to the game's background every frame and nothing more.
const clearedPage = `<!doctype html><meta name="viewport" content="width=device-width, initial-scale=1">
<style>html, body { margin: 0; height: 100%; background: #0a1036; overflow: hidden; }
canvas { position: fixed; inset: 0; width: 100%; height: 100%; display: block; }</style>
<canvas id="c"></canvas><script>
const c = document.getElementById('c');
const size = new URLSearchParams(location.search);
c.width = Number(size.get('w'));
c.height = Number(size.get('h'));
const gl = c.getContext('webgl', { alpha: false, antialias: false, depth: false, stencil: false });
const frame = () => { gl.clearColor(0.04, 0.06, 0.21, 1); gl.clear(gl.COLOR_BUFFER_BIT); requestAnimationFrame(frame); };
requestAnimationFrame(frame);
</script>`;

async function cpuByType(session) {
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  const byType = {};
  for (const p of processInfo) byType[p.type] = (byType[p.type] || 0) + p.cpuTime;
  return byType;
}

const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
const session = await browser.newBrowserCDPSession();
const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
await context.addInitScript(countGl);
await context.route('http://cleared.invalid/**', (route) => route.fulfill({ contentType: 'text/html', body: clearedPage }));

// One window of `seconds`: the share of a core each kind of process used, and the GL calls per frame.
async function window_(page) {
  const a = await cpuByType(session);
  const glA = await page.evaluate(() => ({ ...window.glCounts }));
  await page.waitForTimeout(seconds * 1000);
  const b = await cpuByType(session);
  const glB = await page.evaluate(() => ({ ...window.glCounts }));
  const share = {};
  let total = 0;
  for (const type of Object.keys(b)) {
    share[type] = (100 * (b[type] - (a[type] || 0))) / seconds;
    total += share[type];
  }
  const frames = Math.max(1, glB.frames - glA.frames);
  return {
    total, share, fps: frames / seconds,
    draws: (glB.draws - glA.draws) / frames, uploads: (glB.uploads - glA.uploads) / frames,
  };
}

// A level as the page draws it here (in software, where WebGL would draw on the CPU) and drawn with WebGL
// all the same, each started afresh and measured once it is in play.
async function level_(query, list, readBacks) {
  const page = await context.newPage();
  await page.goto(base + '?level=' + level + '&autoplay' + query);
  await page.waitForFunction(() => window.rebound && window.rebound.firstFrameAt() !== null, null, { timeout: 30000 });
  await page.waitForFunction(() => window.rebound.dump()?.game?.state === 'Playing', null, { timeout: 30000 });
  await page.waitForTimeout(1000);
  const w = await window_(page);
  w.state = await page.evaluate(() => window.rebound.dump().game?.state);
  canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  list.push(w);
  const gl = await page.evaluate(() => window.glCounts);
  readBacks.after += gl.readPixelsAfterStart;
  readBacks.before += gl.readPixels - gl.readPixelsAfterStart;
  await page.close();
}

const game = [], webgl = [], cleared = [];
let canvas = [0, 0];
const readBacks = { after: 0, before: 0 };
for (let round = 0; round < rounds; ++round) {
  await level_('', game, readBacks);
  await level_('&renderer=gpu', webgl, readBacks);
  const plain = await context.newPage();
  await plain.goto(`http://cleared.invalid/?w=${canvas[0]}&h=${canvas[1]}`);
  await plain.waitForTimeout(1000);
  cleared.push(await window_(plain));
  await plain.close();
}
await browser.close();

const median = (list, f) => {
  const v = list.map(f).sort((x, y) => x - y);
  return v[Math.floor(v.length / 2)];
};
const pct = (v) => v.toFixed(1) + ' %';
const describe = (list) => {
  const types = [...new Set(list.flatMap((w) => Object.keys(w.share)))].sort();
  return pct(median(list, (w) => w.total)) + ' of a core (' + list.map((w) => pct(w.total)).join(', ') + '); ' +
    types.map((t) => t + ' ' + pct(median(list, (w) => w.share[t] || 0))).join(', ') +
    '; ' + median(list, (w) => w.fps).toFixed(1) + ' fps, ' + median(list, (w) => w.draws).toFixed(1) +
    ' GL draws and ' + median(list, (w) => w.uploads).toFixed(2) + ' texture uploads a frame';
};
const ended = (list) => list.some((w) => w.state !== 'Playing') ? ' (a level ended inside a window: ' + list.map((w) => w.state).join(', ') + ')' : '';
console.log(`level ${level} played by the autoplayer, as the page draws it: ${describe(game)}${ended(game)}`);
console.log(`the same drawn with WebGL (?renderer=gpu): ${describe(webgl)}${ended(webgl)}`);
console.log(`a WebGL canvas of the same ${canvas[0]}x${canvas[1]} pixels cleared every frame: ${describe(cleared)}`);
const total = (list) => median(list, (w) => w.total);
console.log(`ratio to the cleared canvas: ${(total(game) / total(cleared)).toFixed(2)}x as the page draws, ` +
  `${(total(webgl) / total(cleared)).toFixed(2)}x with WebGL (median of ${rounds} windows of ${seconds} s each, ` +
  'taken in turns in one browser)');
console.log(`pixels read back from the GPU: ${readBacks.after} after the first frame, ${readBacks.before} before it, ` +
  `in ${2 * rounds} starts`);
