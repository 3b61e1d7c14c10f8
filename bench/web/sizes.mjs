// The page's thumb targets and letters as a phone shows them: each screen at 360 x 800 CSS px (pixel ratio 2)
// and 390 x 844 (ratio 3), its smallest control and its smallest text in CSS px, read off the state dump.
// Run by tools/web-sizes; SHOTS=<folder> keeps a screenshot of each screen.
import { createRequire } from 'node:module';
const require = createRequire(process.env.PLAYWRIGHT + '/');
const { chromium } = require('playwright-core');
const URL_BASE = process.env.REBOUND_URL;
const OUT = process.env.SHOTS;
const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
const report = [];
for (const [w, h, dpr] of [[360, 800, 2], [390, 844, 3]]) {
  const context = await browser.newContext({ viewport: { width: w, height: h }, deviceScaleFactor: dpr, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const q = async (e) => (await cdp.send('Runtime.evaluate', { expression: e, returnByValue: true, awaitPromise: true })).result.value;
  const dump = () => q('window.rebound.dump()');
  const open = async (query = '') => {
    await page.goto(URL_BASE + query);
    for (let i = 0; i < 600 && !(await q('Boolean(window.rebound && window.rebound.firstFrameAt() !== null)')); ++i) await page.waitForTimeout(50);
  };
  const tapAt = async (x, y) => {
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
    await page.waitForTimeout(60);
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  };
  const tapButton = async (path) => {
    for (let i = 0; i < 100; ++i) {
      const d = await dump();
      const b = d.widgets.find((x) => x.path.endsWith(path) && x.interactable && x.rect);
      if (b) { const k = d.screen.width / w; await tapAt((b.rect[0] + b.rect[2] / 2) / k, (b.rect[1] + b.rect[3] / 2) / k); return; }
      await page.waitForTimeout(100);
    }
    throw new Error('no ' + path);
  };
  const measure = async (name) => {
    const d = await dump();
    const k = d.screen.width / w;
    let small = null, tiny = null;
    for (const x of d.widgets) {
      if (!x.visible || !x.rect) continue;
      if (x.interactable) { const s = Math.min(x.rect[2], x.rect[3]) / k; if (!small || s < small[0]) small = [s, x.path]; }
      if (x.graphic === 'text' && x.text && x.fontPx) { const f = x.fontPx / k; if (!tiny || f < tiny[0]) tiny = [f, x.path]; }
    }
    report.push(`${w}x${h}@${dpr} ${name}: smallest control ${small ? small[0].toFixed(1) + ' CSS px ' + small[1] : '-'}; smallest text ${tiny ? tiny[0].toFixed(1) + ' CSS px ' + tiny[1] : '-'}`);
    if (OUT) await page.screenshot({ path: `${OUT}/${name}_${w}x${h}.png` });
  };
  await open(); await page.waitForTimeout(1500); await measure('start');
  await open('?scene=Map'); await page.waitForTimeout(2000); await measure('map');
  await tapButton('_settingsButton'); await page.waitForTimeout(800); await measure('settings');
  await tapButton('closeSettings'); await page.waitForTimeout(500);
  await tapButton('Level1'); await page.waitForTimeout(800); await measure('play');
  await tapButton('_playButton'); await page.waitForTimeout(1000); await measure('level_opening');
  await page.waitForTimeout(2000); await measure('level_ready');
  await open('?scene=Editor'); await page.waitForTimeout(1000); await measure('my_levels');
  await tapButton('_newButton'); await page.waitForTimeout(800); await measure('editor');
  await tapButton('_movesButton'); await page.waitForTimeout(800); await measure('editor_moves');
  await context.close();
}
await browser.close();
console.log(report.join('\n'));
