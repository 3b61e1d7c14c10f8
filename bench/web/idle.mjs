// What a tab at rest costs (run by tools/web-measure): the CPU share of the whole browser (every process of
// it) over 10 s with the map standing still, against the same browser on a blank page, side by side.
import { createRequire } from 'node:module';

const require = createRequire(process.env.PLAYWRIGHT + '/');
const { chromium } = require('playwright-core');
const base = process.env.REBOUND_URL;

// The CPU seconds every process of the browser has used, as the browser counts them.
async function cpu(session) {
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  return processInfo.reduce((n, p) => n + p.cpuTime, 0);
}

async function share(url, settle) {
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', args: ['--no-sandbox'] });
  const context = await browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForTimeout(settle);
  const session = await browser.newBrowserCDPSession();
  const a = await cpu(session);
  await new Promise((r) => setTimeout(r, 10000));
  const b = await cpu(session);
  await browser.close();
  return (100 * (b - a)) / 10;
}

const blank = await share('about:blank', 2000);
const map = await share(base + '?scene=Map', 12000);  // the music is made over the first seconds
console.log(`a tab at rest on the map: ${map.toFixed(1)} % of a core (the whole browser); a blank tab: ${blank.toFixed(1)} %`);
