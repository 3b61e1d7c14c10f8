// The page in a real browser, played as a phone would: 390 x 844 CSS px at device pixel ratio 3, touch
// events only. Run by tools/web-test, which serves build-web/site and points this at it:
//   REBOUND_URL=http://127.0.0.1:PORT/ CHROMIUM=/usr/bin/chromium node --test tests/web/e2e.mjs
// PLAYWRIGHT=<folder holding node_modules/playwright-core>. SHOTS=<folder> keeps a screenshot of each screen.
import assert from 'node:assert/strict';
import { spawn, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

const require = createRequire(process.env.PLAYWRIGHT + '/');
const { chromium } = require('playwright-core');
const URL_BASE = process.env.REBOUND_URL;
const SITE = process.env.REBOUND_SITE;  // the built page, for the tests that serve a copy of it themselves
const SERVE = new URL('../../tools/web-serve', import.meta.url).pathname;
const PHONE = { width: 390, height: 844 };

let browser;
before(async () => {
  browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
});
after(async () => { await browser?.close(); });

async function phone(extra = {}) {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 3, isMobile: true, hasTouch: true, ...extra });
  const page = await context.newPage();
  page.logs = [];
  page.on('console', (m) => page.logs.push(m.text()));
  page.on('pageerror', (e) => page.logs.push('page error: ' + e.message));
  page.cdp = await context.newCDPSession(page);
  return { context, page };
}


// Page code run the way a page script runs, not as a user gesture (Playwright's evaluate counts as one, and
// a gesture would unlock the audio by itself).
async function quietly(page, expression) {
  const r = await page.cdp.send('Runtime.evaluate', { expression, userGesture: false, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails) throw new Error(expression + ': ' + r.exceptionDetails.text);
  return r.result.value;
}
const dump = (page) => quietly(page, 'window.rebound.dump()');

// query null: the page is already on its way (a reload the page made itself).
async function open(page, query = '', base = URL_BASE) {
  if (query !== null) await page.goto(base + query);
  const end = Date.now() + 30000;
  // A page that reloads itself into a new version drops its context on the way: asked again.
  const started = () => quietly(page, 'Boolean(window.rebound && window.rebound.firstFrameAt() !== null)').catch(() => false);
  while (!(await started())) {
    if (Date.now() > end) assert.fail('no first frame; log: ' + page.logs.slice(-8).join('\n'));
    await page.waitForTimeout(50);
  }
}

async function until(page, what, check, timeout = 20000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await dump(page);
    if (check(last)) return last;
    await page.waitForTimeout(100);
  }
  assert.fail(what + ' did not happen; last dump: ' + JSON.stringify(last).slice(0, 400) + '\nlog: ' + page.logs.slice(-8).join('\n'));
}

// A finger, by CDP: touch events only, never a mouse. x, y are fractions of the screen.
async function finger(page, type, x, y) {
  const points = type === 'touchEnd' ? [] : [{ x: x * PHONE.width, y: y * PHONE.height, id: 1 }];
  await page.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
}
async function tap(page, x, y) {
  await finger(page, 'touchStart', x, y);
  await page.waitForTimeout(60);
  await finger(page, 'touchEnd', x, y);
}
async function drag(page, from, to, steps = 12) {
  await finger(page, 'touchStart', from[0], from[1]);
  for (let i = 1; i <= steps; ++i) {
    await page.waitForTimeout(20);
    await finger(page, 'touchMove', from[0] + (to[0] - from[0]) * i / steps, from[1] + (to[1] - from[1]) * i / steps);
  }
}
async function shot(page, name) {
  if (process.env.SHOTS) await page.screenshot({ path: `${process.env.SHOTS}/${name}.png` });
}

// A button where the game drew it: the dump gives each widget's rectangle in canvas pixels, and the canvas
// covers the page, so its centre as a fraction of the output is a fraction of the screen too. `path` is the
// end of the widget's path; it is waited for until shown and tappable.
async function tapButton(page, path) {
  const find = (x) => x.widgets.find((w) => w.path.endsWith(path) && w.interactable && w.rect);
  const d = await until(page, 'the button ' + path, (x) => Boolean(find(x)));
  const [x, y, w, h] = find(d).rect;
  await tap(page, (x + w / 2) / d.screen.width, (y + h / 2) / d.screen.height);
}

test('start, map and a level by touch, with sound from the first tap', async () => {
  const { context, page } = await phone();
  await open(page);
  let d = await dump(page);
  assert.equal(d.scene, 'Start');
  assert.equal(await quietly(page, 'window.rebound.audioState()'), 'suspended', 'no sound before a touch');
  const size = await quietly(page, '[document.getElementById("canvas").width, document.getElementById("canvas").height]');
  assert.deepEqual(size, [780, 1688], 'the canvas is drawn at a pixel ratio of 2, not 3');
  await shot(page, 'start');

  await tapButton(page, '_startButton');
  await until(page, 'the map', (x) => x.scene === 'Map');
  assert.equal(await quietly(page, 'window.rebound.audioState()'), 'running', 'the first tap starts the sound');
  await page.waitForTimeout(800);
  await shot(page, 'map');

  // A drag up the path moves the map's camera.
  const cameraY = (x) => x.objects.find((o) => o.name === 'Main Camera').y;
  const before = cameraY(await dump(page));
  await drag(page, [0.5, 0.5], [0.5, 0.8]);
  await finger(page, 'touchEnd');
  d = await until(page, 'the map to scroll', (x) => Math.abs(cameraY(x) - before) > 0.5);
  await page.waitForTimeout(600);
  await drag(page, [0.5, 0.8], [0.5, 0.3]);
  await finger(page, 'touchEnd');
  await page.waitForTimeout(1200);

  await tapButton(page, 'allLevels/Level1');
  await page.waitForTimeout(900);
  await shot(page, 'panel');
  await tapButton(page, '_playButton');
  d = await until(page, 'the game', (x) => x.scene === 'Game' && x.game && x.game.paddle);
  await until(page, 'the ball on the paddle', (x) => x.game.state === 'Start');

  // The paddle follows a finger, and only a finger: before any touch it stands in the middle.
  const x0 = d.game.paddle.x;
  assert.ok(Math.abs(x0) < 0.5, 'the paddle starts in the middle, not at ' + x0);
  await drag(page, [0.5, 0.85], [0.2, 0.85]);
  d = await until(page, 'the paddle to follow the finger', (x) => x.game.paddle.x < x0 - 0.5);
  await drag(page, [0.2, 0.85], [0.6, 0.85]);
  d = await until(page, 'the paddle to come back', (x) => x.game.paddle.x > x0);
  await finger(page, 'touchEnd');
  d = await until(page, 'the launch on lifting the finger', (x) => x.game.state === 'Playing');
  await shot(page, 'game');
  await context.close();
});

// A win saved, then the page reloaded straight away or a little later: the win is there, and the next level
// is open. Each delay has a phone of its own (its own storage), so the four play side by side. The strong
// player plays: the models of people sometimes miss the ball, and these tests need the win.
test('a reload right after a win keeps the win', async () => {
  const delays = [0, 10, 50, 100];
  await Promise.all(delays.map(async (delay) => {
    const { context, page } = await phone();
    await open(page, '?level=1&autoplay=strong');
    await until(page, `level 1 won by the autoplayer (reload after ${delay} ms)`, (x) => x.game && x.game.state === 'Won', 150000);
    if (delay > 0) await page.waitForTimeout(delay);
    await open(page);
    const prefs = (await dump(page)).prefs;
    assert.ok(prefs['1'] >= 2, `level 1 won, reloaded after ${delay} ms: ${JSON.stringify(prefs)}`);
    assert.ok(prefs['2'] >= 1, `level 2 open after a reload ${delay} ms after the win`);
    // The store alone in the saved folder, beside the recorded runs: the rollback journal leaves no -wal or
    // -shm, analytics and the log go to the console.
    const saved = await quietly(page, 'FS.readdir("/rebound").filter((n) => n[0] !== "." && n !== "replays")');
    assert.deepEqual(saved, ['prefs.db']);
    await context.close();
  }));
});

// A won level's run is kept, still there at the next visit, and shown again from its play panel, with its
// badge, until a tap; the progress goes out as a download, the run with it, and comes back through the file
// picker.
test('the best run is shown again, and the progress goes out and comes back as a file', async () => {
  const { context, page } = await phone();
  await open(page, '?level=1&autoplay=strong');
  await until(page, 'level 1 won by the autoplayer', (x) => x.game && x.game.state === 'Won', 150000);
  const replays = 'FS.analyzePath("/rebound/replays").exists ? FS.readdir("/rebound/replays") : []';
  const kept = await quietly(page, replays);
  assert.ok(kept.includes('best-1.replay'), 'the win is kept; log: ' + page.logs.filter((l) => /replay/.test(l)).join('\n'));
  // The win's commits reach the browser's storage before the run is kept: the run must follow them there.
  await page.waitForTimeout(1500);
  await open(page, '?scene=Map');
  assert.ok((await quietly(page, replays)).includes('best-1.replay'), 'the kept run is there after a reload');
  await until(page, 'the map', (x) => x.scene === 'Map');
  await page.waitForTimeout(1500);
  await tapButton(page, 'allLevels/Level1');
  await tapButton(page, '_watchBestRunButton');
  const shown = await until(page, 'the best run shown', (x) => x.scene === 'Game' && x.game && x.widgets.some((w) => w.name === '_replayBadge'));
  assert.equal(shown.game.level, 1);
  await page.waitForTimeout(1500);
  await shot(page, 'replay');
  await tap(page, 0.5, 0.5);
  await until(page, 'back at the map after a tap', (x) => x.scene === 'Map');
  await tapButton(page, 'closePlay');  // the play panel waited where it was
  await page.waitForTimeout(600);

  const notice = (x) => (x.widgets.find((w) => w.name === '_noticeTitle' && w.visible) || {}).text;
  await tapButton(page, '_settingsButton');
  const download = page.waitForEvent('download', { timeout: 10000 }).catch((e) => e);
  await tapButton(page, 'exportProgressButton');
  await until(page, 'the export said', (x) => notice(x) === 'PROGRESS EXPORTED');
  const got = await download;
  assert.ok(!(got instanceof Error), 'a download: ' + got + '\nlog: ' + page.logs.slice(-6).join('\n'));
  const file = await got.path();
  assert.equal(got.suggestedFilename(), 'rebound-progress.json');
  const fs = await import('node:fs');
  const text = fs.readFileSync(file, 'utf8');
  assert.match(text, /"Gold"/);
  assert.match(text, /"replays": \{\s*"1": "/, 'the best run goes out with the progress');
  const richer = text.replace(/"Gold": \d+/, '"Gold": 4321');
  await page.waitForTimeout(6000);  // the export's notice goes
  const chooser = page.waitForEvent('filechooser', { timeout: 10000 }).catch((e) => e);
  await tapButton(page, 'importProgressButton');
  const picker = await chooser;
  assert.ok(!(picker instanceof Error), 'a file picker: ' + picker + '\nlog: ' + page.logs.slice(-6).join('\n'));
  await picker.setFiles({ name: 'progress.json', mimeType: 'application/json', buffer: Buffer.from(richer) });
  const d = await until(page, 'the imported gold', (x) => x.prefs.Gold === 4321);
  assert.equal(d.scene, 'Map');
  assert.ok(!(await quietly(page, 'FS.readdir("/rebound")')).includes('rebound-progress-picked.json'), 'the picked copy is gone');
  await context.close();
});

// An own level drawn by touch is kept in the browser's storage: it is in the list after a reload.
test('a level drawn in the editor by touch is still there after a reload', async () => {
  const { context, page } = await phone();
  await open(page, '?scene=Editor');
  await tapButton(page, '_newButton');
  await tapButton(page, 'pick_red');
  let d = await until(page, 'the grid', (x) => x.editor && x.editor.open && x.editor.gridRect);
  const [gx, gy, gw, gh] = d.editor.gridRect;
  // Straight after the palette's tap, as a quick finger does.
  for (const [row, col] of [[2, 3], [2, 6]]) {
    await tap(page, (gx + (col + 0.5) * gw / 10) / d.screen.width, (gy + (row + 0.5) * gh / 14) / d.screen.height);
  }
  d = await until(page, 'two bricks painted by touch', (x) => x.editor.counts.bricks === 2);
  await tapButton(page, '_saveButton');
  await until(page, 'the level saved', (x) => x.editor.saved && x.editor.levels.length === 1);
  await page.waitForTimeout(1000);  // the browser's storage takes the folder soon after the write
  await open(page, '?scene=Editor');
  await until(page, 'the level listed after a reload', (x) => x.editor && x.editor.levels.length === 1);
  await tapButton(page, 'row1');
  await tapButton(page, '_openButton');
  await until(page, 'the level opened as it was drawn', (x) => x.editor.open && x.editor.counts.bricks === 2);
  await context.close();
});

// A level shared by a link: the page opens on it, KEEP adds it, and after a reload it is in the list and
// plays; SHARE hands a link with the same code on.
test('a shared level opened by its link is kept, and plays after a reload', async () => {
  // "Gold Rush": a row of gold, two half rows of red, a block; its code as the game writes it.
  const code = 'R1SAAAABoAQAFQgAKhAABeAD_jYehs7A2zYmnnzIgBlVpyAFemog';
  const { context, page } = await phone();
  await open(page, '#' + code);
  let d = await until(page, 'the shared level shown', (x) => x.editor && x.editor.shared && x.editor.shared.name === 'Gold Rush');
  assert.equal(d.scene, 'Editor');
  assert.equal(await quietly(page, 'location.hash'), '', 'the code stays in the address');
  await shot(page, 'shared-level');
  await tapButton(page, '_keepButton');
  await until(page, 'the level kept', (x) => !x.editor.shared && x.editor.levels.length === 1 && x.editor.levels[0].name === 'Gold Rush');
  await page.waitForTimeout(1000);  // the browser's storage takes the folder soon after the write
  await open(page, '?scene=Editor');
  await until(page, 'the kept level listed after a reload', (x) => x.editor && x.editor.levels.length === 1 && !x.editor.shared);
  await tapButton(page, 'row1');
  await tapButton(page, '_shareButton');
  await until(page, 'the code shown', (x) => x.editor.sharedCode === code);
  const shared = await quietly(page, 'window.rebound.shared()');
  assert.equal(shared.length, 1);
  assert.ok(shared[0].endsWith('#' + code), 'the link handed on: ' + shared[0]);
  await tapButton(page, '_shareDone');
  await tapButton(page, '_openButton');
  await tapButton(page, '_testButton');
  d = await until(page, 'the kept level in play', (x) => x.scene === 'Game' && x.bricks && x.bricks.length === 21);
  assert.equal(d.bricks.filter((b) => b.type === 'gold').length, 10);
  await context.close();
});

// The level of a date is the one the desktop makes: the same bricks, across a year's end and on a leap day.
// The desktop's walls come from its headless runner here and now (REBOUND_DESKTOP, the suite's build), so the
// test holds the two front ends together whatever design the certification takes; tests/game/levels holds a
// table of the designer's walls.
const DESKTOP = process.env.REBOUND_DESKTOP;
function desktopWall(date) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rebound-daily-'));
  try {
    fs.writeFileSync(path.join(dir, 'script.txt'), `wait 8\ndump ${path.join(dir, 'd.json')}\n`);
    const run = spawnSync(DESKTOP, ['--headless', '--daily', date, '--script', path.join(dir, 'script.txt')], { stdio: 'ignore' });
    assert.equal(run.status, 0, `the desktop's --daily ${date}`);
    const d = JSON.parse(fs.readFileSync(path.join(dir, 'd.json'), 'utf8'));
    return d.bricks.map((b) => `${b.row}:${b.col}:${b.type.slice(0, 2)}`).sort().join(' ');
  } finally {
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

test('the daily level of a date is the same wall as on the desktop', { skip: DESKTOP && fs.existsSync(DESKTOP) ? false : 'no desktop build (REBOUND_DESKTOP)' }, async () => {
  for (const date of ['2026-12-31', '2028-02-29']) {
    const wall = desktopWall(date);
    assert.ok(wall.length > 0, date);
    const { context, page } = await phone();
    await open(page, '?daily=' + date);
    const d = await until(page, 'the daily level of ' + date + ' in play', (x) => x.scene === 'Game' && x.bricks && x.bricks.length > 0, 60000);
    const seen = d.bricks.map((b) => `${b.row}:${b.col}:${b.type.slice(0, 2)}`).sort().join(' ');
    assert.equal(seen, wall, date);
    assert.equal(d.game.level, 0, 'a daily level is no shipped level');
    await shot(page, 'daily-' + date);
    await context.close();
  }
});

test('a second tab says the game is open elsewhere and leaves the store alone', async () => {
  const { context, page } = await phone();
  await open(page);
  const second = await context.newPage();
  await second.goto(URL_BASE);
  await second.waitForFunction(() => /another tab/.test(document.getElementById('note').textContent));
  assert.equal(await second.evaluate(() => typeof Module.calledRun), 'undefined', 'the second tab never starts');
  await shot(second, 'second-tab');
  await context.close();
});

test('the page is a phone screen: no zoom or scroll, a hint when turned', async () => {
  const { context, page } = await phone();
  await open(page);
  const css = await page.evaluate(() => {
    const s = getComputedStyle(document.body);
    return { touch: s.touchAction, select: s.userSelect || s.webkitUserSelect, overflow: s.overflow,
      viewport: document.querySelector('meta[name=viewport]').content };
  });
  assert.equal(css.touch, 'none');
  assert.equal(css.select, 'none');
  assert.equal(css.overflow, 'hidden');
  // Zoom is refused by touch-action, not by the viewport, which would keep it from a player who needs it.
  assert.doesNotMatch(css.viewport, /user-scalable|maximum-scale/);
  assert.match(css.viewport, /viewport-fit=cover/);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display), 'none');

  // Turned, the game keeps its portrait shape in the middle of the wide canvas, its buttons inside it.
  await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
  await page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display !== 'none');
  await page.waitForFunction(() => document.getElementById('canvas').width === 1688);
  const turned = await until(page, 'the game letterboxed', (x) => x.screen.width === 1688 && x.screen.playfield[2] < 1688);
  const [px, py, pw, ph] = turned.screen.playfield;
  assert.equal(ph, 780, 'the view is as tall as the turned screen');
  assert.ok(pw < ph, 'the view stays portrait: ' + turned.screen.playfield);
  assert.ok(Math.abs(px - (1688 - pw) / 2) <= 1 && py === 0, 'the view is centred: ' + turned.screen.playfield);
  const start = turned.widgets.find((w) => w.path.endsWith('_startButton')).rect;
  assert.ok(start[0] >= px && start[0] + start[2] <= px + pw, 'Play lies inside the view: ' + start);
  await page.waitForTimeout(500);
  await shot(page, 'landscape');

  await page.setViewportSize(PHONE);
  await until(page, 'the view filling the upright screen again', (x) => x.screen.width === 780 && x.screen.playfield[2] === 780);
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display), 'none');
  await context.close();
});

// A notch and a home bar, as a phone's browser reports them through env(safe-area-inset-*) (headless
// Chromium has none, so the page's probe is given them): the game's safe area leaves them out at start, and
// follows them to the side when the phone is turned. Canvas pixels are CSS px times 2.
test('the safe area keeps clear of the notch, at start and after a turn', async () => {
  const { context, page } = await phone();
  const insets = (top, right, bottom, left) => `(() => {
    let style = document.getElementById('test-insets');
    if (!style) { style = document.createElement('style'); style.id = 'test-insets'; document.head.appendChild(style); }
    style.textContent = '#safe-area { padding: ${top}px ${right}px ${bottom}px ${left}px !important; }';
  })()`;
  await page.addInitScript(`document.addEventListener('DOMContentLoaded', () => ${insets(47, 0, 34, 0)})`);
  await open(page);
  let d = await dump(page);
  assert.deepEqual(d.screen.safeArea, [0, 94, 780, 1688 - 94 - 68], 'upright: below the notch, above the bar');
  const top = Math.min(...d.widgets.filter((w) => w.visible && w.rect && w.graphic).map((w) => w.rect[1]));
  assert.ok(top >= 94, 'nothing drawn under the notch: a widget at y ' + top);
  await shot(page, 'notch');

  await quietly(page, insets(0, 0, 21, 47));
  await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
  d = await until(page, 'the safe area to follow the turn', (x) => x.screen.width === 1688 && x.screen.safeArea[0] === 94);
  assert.deepEqual(d.screen.safeArea, [94, 0, 1688 - 94, 780 - 42], 'turned: right of the notch, above the bar');
  const [vx, , vw] = d.screen.playfield;
  assert.ok(vx >= 94 && vx + vw <= 1688, 'the view lies in the safe area: ' + d.screen.playfield);
  await shot(page, 'notch-turned');
  await context.close();
});

test('the rate button opens the store page in a new tab', async () => {
  const { context, page } = await phone();
  await open(page);
  const tab = context.waitForEvent('page', { timeout: 10000 });
  await tapButton(page, '_rateButton');
  await tab;
  assert.deepEqual(await quietly(page, 'window.rebound.tabsOpened()'),
    ['https://play.google.com/store/apps/details?id=studio.rebound.game']);
  await context.close();
});

// The browser stops drawing a hidden tab: the page tells the game at once, and the game pauses; the back
// gesture is the Back key.
test('a hidden tab pauses and silences the game; back is the Back key', async () => {
  const { context, page } = await phone();
  await open(page, '?level=1');
  await tap(page, 0.5, 0.5);
  await until(page, 'the ball on the paddle', (x) => x.game && x.game.state === 'Start');
  await finger(page, 'touchStart', 0.5, 0.85);
  await finger(page, 'touchEnd');
  await until(page, 'play', (x) => x.game.state === 'Playing');
  // Headless tabs are never hidden: the page is told the way a phone tells it when the browser goes away.
  const visible = (shown) => quietly(page, `Object.defineProperty(document, 'hidden', { value: ${!shown}, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: '${shown ? 'visible' : 'hidden'}', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'))`);
  await visible(false);
  assert.equal(await quietly(page, 'window.rebound.audioState()'), 'suspended', 'a hidden tab is silent');
  const hidden = await dump(page);
  assert.equal(hidden.game.state, 'Pause', 'hiding the tab pauses the game');
  await visible(true);
  const shown = await until(page, 'frames after coming back', (x) => x.frame > hidden.frame + 5);
  assert.equal(await quietly(page, 'window.rebound.audioState()'), 'running', 'the sound comes back with the tab');
  assert.equal(shown.game.state, 'Pause', 'the game waits for the player after coming back');
  await shot(page, 'back-from-hidden');
  await tapButton(page, '_resumeButton');
  await until(page, 'play again after Resume', (x) => x.game.state === 'Playing');

  await page.goBack();
  await until(page, 'the back gesture to pause', (x) => x.game.state === 'Pause');
  assert.equal(page.url(), URL_BASE + '?level=1', 'the back gesture stays on the page');
  await shot(page, 'back-gesture');
  // A second gesture still finds the page's history entry: the player never leaves by accident.
  await page.goBack();
  await page.waitForTimeout(300);
  assert.equal(page.url(), URL_BASE + '?level=1', 'a second back gesture stays on the page');
  await context.close();
});

// A query the game cannot use is one line on the loading screen, and nothing runs.
test('a bad query option is said on the page', async () => {
  const { context, page } = await phone();
  const rows = [['?level=0', /--level needs a level number, not '0'/], ['?headless', /headless does not apply in a browser/],
    ['?bogus=1', /unknown option '--bogus'/], ['?scene=Nowhere', /there is no scene 'Nowhere'/]];
  for (const [query, line] of rows) {
    await page.goto(URL_BASE + query);
    await page.waitForFunction(() => /needs|apply|unknown|there is no/.test(document.getElementById('note').textContent));
    assert.match(await page.evaluate(() => document.getElementById('note').textContent), line, query);
    assert.equal(await page.evaluate(() => window.rebound.firstFrameAt()), null, query + ': no frame runs');
  }
  await context.close();
});

test('CONTROLS set to DRAG: the paddle moves by the finger\'s way, wherever the finger comes down', async () => {
  const { context, page } = await phone();
  await open(page, '?scene=Map');
  await tapButton(page, '_settingsButton');
  await tapButton(page, '_controlsButton');
  await until(page, 'the drag chosen', (x) => x.prefs.Controls === 1);
  await tapButton(page, 'closeSettings');
  await tapButton(page, 'Level1');
  await tapButton(page, '_playButton');
  let d = await until(page, 'the ball on the paddle', (x) => x.scene === 'Game' && x.game && x.game.state === 'Start');
  const x0 = d.game.paddle.x;
  await finger(page, 'touchStart', 0.85, 0.9);  // far from the paddle: it stays
  await page.waitForTimeout(400);
  d = await dump(page);
  assert.ok(Math.abs(d.game.paddle.x - x0) < 0.05, 'the paddle stayed where it was: ' + d.game.paddle.x);
  for (let i = 1; i <= 10; ++i) {
    await page.waitForTimeout(20);
    await finger(page, 'touchMove', 0.85 - 0.01 * i, 0.9);
  }
  // A tenth of the screen at the default 1.5x: 0.15 of the field's width, about 0.69 units on this phone.
  const width = 10 * PHONE.width / PHONE.height;
  d = await until(page, 'the paddle to follow the drag', (x) => x.game.paddle.x < x0 - 0.1 * width);
  await page.waitForTimeout(500);
  d = await dump(page);
  assert.ok(Math.abs(d.game.paddle.x - (x0 - 0.15 * width)) < 0.1, 'moved by 1.5 times the finger: ' + (d.game.paddle.x - x0));
  await finger(page, 'touchEnd', 0.75, 0.9);
  await until(page, 'the launch on lifting the finger', (x) => x.game.state === 'Playing');
  await context.close();
});

// A copy of the built page on a server of its own, which a test may change (a new version) or stop (offline).
// Its own port is its own origin: its own storage and service worker.
async function ownSite() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'rebound-site-'));
  fs.cpSync(SITE, dir, { recursive: true });
  const server = spawn('python3', [SERVE, '--port', '0', '--dir', dir], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((done, fail) => {
    server.stdout.on('data', (b) => { const m = /http:\/\/[^/]+\//.exec(String(b)); if (m) done(m[0]); });
    server.on('exit', (code) => fail(new Error('web-serve ended: ' + code)));
  });
  const stop = () => new Promise((done) => {
    if (server.exitCode !== null || server.signalCode !== null) return done();
    server.on('exit', done);
    server.kill();
  });
  // A new build: the worker and the page carry another version, as a rebuild after any change would.
  const bump = (version) => {
    for (const name of ['sw.js', 'index.html']) {
      const file = path.join(dir, name);
      fs.writeFileSync(file, fs.readFileSync(file, 'utf8').replace(/VERSION = '[^']*'/, `VERSION = '${version}'`));
      fs.rmSync(file + '.br', { force: true });
      fs.rmSync(file + '.gz', { force: true });
    }
  };
  return { url, stop, bump, remove: () => fs.rmSync(dir, { recursive: true, force: true }) };
}

// The worker has taken the page over: it holds every file, and the next start needs no network.
const offlineReady = (page) => page.waitForFunction(() => navigator.serviceWorker && navigator.serviceWorker.controller
  && navigator.serviceWorker.controller.state === 'activated', null, { timeout: 30000 });

test('the manifest, its icons and the worker make the page installable', async () => {
  const { context, page } = await phone();
  await open(page);
  await offlineReady(page);
  const head = await page.evaluate(() => ({
    manifest: document.querySelector('link[rel=manifest]')?.href,
    apple: document.querySelector('link[rel=apple-touch-icon]')?.href,
    description: document.querySelector('meta[name=description]')?.content,
  }));
  assert.ok(head.description && head.description.length > 40, 'a description: ' + head.description);
  const answer = await page.request.get(head.manifest);
  assert.equal(answer.headers()['content-type'], 'application/manifest+json');
  const manifest = await answer.json();
  for (const key of ['name', 'short_name', 'start_url', 'scope']) assert.ok(manifest[key], key);
  assert.ok(['standalone', 'fullscreen'].includes(manifest.display), manifest.display);
  assert.equal(manifest.orientation, 'portrait');
  assert.equal(manifest.background_color, '#0a1036', 'the splash in the loader\'s colour');
  // Every icon is a PNG of the size it claims; one is maskable.
  const icons = [...manifest.icons, { src: 'apple-touch-icon.png', sizes: '180x180' }];
  for (const icon of icons) {
    const size = await page.evaluate((src) => new Promise((done) => {
      const img = new Image();
      img.onload = () => done(img.naturalWidth + 'x' + img.naturalHeight);
      img.onerror = () => done('unreadable');
      img.src = src;
    }), icon.src);
    assert.equal(size, icon.sizes, icon.src);
  }
  assert.ok(manifest.icons.some((i) => i.purpose === 'maskable'), 'a maskable icon');
  assert.ok(manifest.icons.some((i) => i.sizes === '192x192') && manifest.icons.some((i) => i.sizes === '512x512'));
  // The test's browser contexts are off the record, where Chromium installs nothing: that is the one reason
  // its own check may give.
  const { installabilityErrors } = await page.cdp.send('Page.getInstallabilityErrors');
  assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), [], 'the browser\'s own installability check');
  await context.close();
});

test('after one visit the game starts with the network off', async () => {
  const site = await ownSite();
  const { context, page } = await phone();
  try {
    await open(page, '', site.url);
    await offlineReady(page);
    await site.stop();
    for (const query of ['', '?level=2']) {
      await open(page, query, site.url);
      const d = await dump(page);
      assert.equal(d.scene, query ? 'Game' : 'Start', 'started offline: ' + query);
    }
    await shot(page, 'offline');
  } finally {
    await context.close();
    await site.stop();
    site.remove();
  }
});

// A new version arrives in the background while the old one plays; it is taken at the next start, or when
// the player taps the note on the title screen, and the progress goes along.
test('an update is taken at the next start or from the title screen, progress kept', async () => {
  const site = await ownSite();
  const { context, page } = await phone();
  const version = () => quietly(page, 'window.rebound.version()');
  const noteShown = () => page.evaluate(() => !document.getElementById('home').hidden && !document.getElementById('update').hidden);
  try {
    await open(page, '', site.url);
    await offlineReady(page);
    const first = await version();
    await tapButton(page, '_startButton');
    await until(page, 'the map', (x) => x.scene === 'Map');
    await page.waitForTimeout(500);
    const progress = (await dump(page)).prefs;
    assert.equal(progress.Gold, 12, 'the first run\'s gold is among the progress carried');
    assert.equal(progress['1'], 1, 'and the first level open');

    site.bump('second');
    await open(page, '', site.url);
    assert.equal(await version(), first, 'the version that was running starts, from the offline copy');
    await page.waitForFunction(() => window.rebound.updateReady(), null, { timeout: 30000 });
    assert.ok(await noteShown(), 'the note is on the title screen');
    await shot(page, 'update-ready');
    await tapButton(page, '_startButton');
    await until(page, 'the map', (x) => x.scene === 'Map');
    assert.ok(!(await noteShown()), 'no note away from the title screen');

    await open(page, '', site.url);
    assert.equal(await version(), 'second', 'the next start runs the new version');
    assert.deepEqual((await dump(page)).prefs, progress, 'the progress came along');  // nothing since wrote any

    site.bump('third');
    await open(page, '', site.url);
    await page.waitForFunction(() => window.rebound.updateReady(), null, { timeout: 30000 });
    const reloaded = page.waitForNavigation({ timeout: 20000 });
    await page.locator('#update').tap();
    await reloaded;
    await open(page, null, site.url);
    assert.equal(await version(), 'third', 'the note\'s tap brought the new version');
    assert.deepEqual((await dump(page)).prefs, progress, 'the progress came along again');
  } finally {
    await context.close();
    await site.stop();
    site.remove();
  }
});

test('the first PLAY asks for full screen; leaving it is the Back key', async () => {
  const { context, page } = await phone();
  await open(page);
  assert.equal(await quietly(page, 'window.rebound.fullScreenAsks()'), 0);
  await tapButton(page, '_startButton');
  await until(page, 'the map', (x) => x.scene === 'Map');
  assert.equal(await quietly(page, 'window.rebound.fullScreenAsks()'), 1);
  await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
  // A phone's back gesture in full screen only leaves it: the game takes it as Back, the map goes to the title.
  await page.evaluate(() => document.exitFullscreen());
  await until(page, 'the title after leaving full screen', (x) => x.scene === 'Start');
  await context.close();
});

test('INSTALL where the browser offers it, a hint on iOS', async () => {
  const { context, page } = await phone();
  await open(page);
  const shown = (id) => page.evaluate((id) => !document.getElementById('home').hidden && !document.getElementById(id).hidden, id);
  assert.ok(!(await shown('install')), 'no button before the browser offers installation');
  // Headless Chromium never offers; the page is told the way a phone's browser tells it.
  await page.evaluate(() => {
    const offer = new Event('beforeinstallprompt', { cancelable: true });
    offer.prompt = () => { window.installAsked = true; return Promise.resolve(); };
    window.dispatchEvent(offer);
  });
  assert.ok(await shown('install'), 'INSTALL on the title screen');
  await shot(page, 'install');
  await page.locator('#install').tap();
  assert.equal(await page.evaluate(() => window.installAsked), true, 'the browser is asked');
  assert.ok(!(await shown('install')), 'the offer is used once');
  assert.equal((await dump(page)).scene, 'Start', 'the button\'s tap is not the game\'s');
  await context.close();

  const iphone = await phone({ userAgent: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_4 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.4 Mobile/15E148 Safari/604.1' });
  await open(iphone.page);
  assert.ok(await iphone.page.evaluate(() => !document.getElementById('home').hidden && !document.getElementById('ios-hint').hidden));
  await shot(iphone.page, 'ios-hint');
  await iphone.context.close();
});

// A screen on which nothing moves asks the browser for no frames (a heartbeat a second at most, for a clock
// on screen); a touch wakes it at once and is seen by the very next frame.
test('the map at rest runs no frames, and a touch wakes it', async () => {
  const { context, page } = await phone();
  await open(page, '?scene=Map');
  const frame = async () => (await dump(page)).frame;
  let before = 0, after = 0;
  const end = Date.now() + 20000;  // the music is made over the first seconds, a frame's share at a time
  do {
    before = await frame();
    await page.waitForTimeout(2000);
    after = await frame();
  } while (after - before > 6 && Date.now() < end);
  assert.ok(after - before <= 6, `${after - before} frames in 2 s at rest`);
  await finger(page, 'touchStart', 0.5, 0.5);
  const woken = await until(page, 'a frame after the touch', (x) => x.frame > after + 1, 1000);
  const cameraY = (x) => x.objects.find((o) => o.name === 'Main Camera').y;
  for (let i = 1; i <= 6; ++i) {
    await page.waitForTimeout(20);
    await finger(page, 'touchMove', 0.5, 0.5 + i * 0.05);
  }
  await finger(page, 'touchEnd');
  await until(page, 'the drag to scroll the map', (x) => Math.abs(cameraY(x) - cameraY(woken)) > 0.3, 3000);
  await context.close();
});

// Where WebGL would draw on the CPU (as here) the game draws in software and shows the canvas what changed;
// either way, nothing is read back from a GPU, which would stall it: the outlined logo, the counters and the
// stars are composed in memory.
test('a level draws in software on a CPU-drawn WebGL, and no way of drawing reads pixels back', async () => {
  const probe = await phone();
  await probe.page.goto('about:blank');
  const onCpu = await probe.page.evaluate(() => {
    const gl = document.createElement('canvas').getContext('webgl');
    const info = gl && gl.getExtension('WEBGL_debug_renderer_info');
    return !gl || /swiftshader|llvmpipe|softpipe|software/i.test(info ? gl.getParameter(info.UNMASKED_RENDERER_WEBGL) : '');
  });
  await probe.context.close();
  for (const [query, software] of [['?level=3&autoplay', onCpu], ['?level=3&autoplay&renderer=gpu', false]]) {
    const { context, page } = await phone();
    await page.addInitScript(() => {
      window.readBacks = 0;
      for (const proto of [WebGLRenderingContext.prototype, window.WebGL2RenderingContext?.prototype]) {
        if (!proto) continue;
        const read = proto.readPixels;
        proto.readPixels = function (...args) { ++window.readBacks; return read.apply(this, args); };
      }
    });
    await open(page, query);
    await until(page, 'the level in play', (x) => x.game?.state === 'Playing');
    await page.waitForTimeout(3000);
    assert.equal(await quietly(page, 'window.readBacks'), 0, query);
    const drawing = page.logs.find((l) => /^window: .* renderer /.test(l)) || '';
    assert.equal(/renderer software/.test(drawing), software, query + ': ' + drawing);
    await context.close();
  }
});
