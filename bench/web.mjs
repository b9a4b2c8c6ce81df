// The page's cadence in a headless browser, Chromium or Firefox ESR as
// BALLS_BROWSER says (run by bench/web): how long the work of a tick takes
// in the browser (from the timer callback's start to the end of its draw:
// the WebGL calls are queued, and the browser draws the frame after the
// callback), the tick rate against 1000 / (40 + work), the time from the
// start of navigation to the end of the first tick, and what the first
// load fetches, as served and gzip-compressed.
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { serveSite, launchBrowser, openPage, engine, site } from '../tests/web/support.mjs';

const seconds = Number(process.argv[2] || 20);
const server = await serveSite();
const browser = await launchBrowser();
try {
  // Wide enough for the lab's graphs beside the canvas, drawn every tick.
  const { page } = await openPage(browser, server.url, { width: 1280, height: 900 });
  const startTicks = await page.evaluate(() => window.ballsStats.ticks);
  const start = Date.now();
  await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
  const result = await page.evaluate(() => ({
    ticks: window.ballsStats.ticks,
    work: window.ballsStats.work,
    firstFrame: window.ballsStats.firstFrame,
    fetched: [location.pathname, ...performance.getEntriesByType('resource').map((entry) => new URL(entry.name).pathname)],
  }));
  const elapsed = (Date.now() - start) / 1000;
  const work = result.work.slice(1); // the first tick compiles the shaders' first use
  const mean = work.reduce((a, b) => a + b, 0) / work.length;
  const rate = (result.ticks - startTicks) / elapsed;
  const predicted = 1000 / (40 + mean);
  const row = (name, value) => console.log(`  ${name.padEnd(36)} ${value}`);
  const files = [...new Set(result.fetched)].map((name) => path.join(site, name === '/' ? 'index.html' : name));
  const bytes = files.reduce((sum, file) => sum + readFileSync(file).length, 0);
  const gzipped = files.reduce((sum, file) => sum + gzipSync(readFileSync(file), { level: 9 }).length, 0);
  console.log(`the page in headless ${engine} for ${seconds} s, 800 x 600`);
  row('ticks per second', rate.toFixed(3));
  row('predicted, 1000 / (40 + mean work)', predicted.toFixed(3));
  row('difference', `${(((rate - predicted) / predicted) * 100).toFixed(2)} %`);
  row('tick work, mean', `${mean.toFixed(3)} ms`);
  row('tick work, max', `${Math.max(...work).toFixed(3)} ms`);
  row('tick work, first tick', `${result.work[0].toFixed(3)} ms`);
  row('navigation to the first frame', `${result.firstFrame.toFixed(1)} ms`);
  row('first load', `${files.map((file) => path.basename(file)).join(', ')}`);
  row('  in all', `${bytes} bytes, ${gzipped} gzip-compressed`);
} finally {
  await browser.close();
  server.close();
}
