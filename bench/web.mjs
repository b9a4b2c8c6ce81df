// The page in a headless browser, Chromium or Firefox ESR as BALLS_BROWSER
// says (run by bench/web).
//
// Its cadence, in either engine: how long the work of a tick takes in the
// browser (from the timer callback's start to the end of its draw: the
// WebGL calls are queued, and the browser draws the frame after the
// callback), the tick rate against 1000 / (40 + work), the time from the
// start of navigation to the end of the first tick, and what the first
// load fetches, as served and gzip-compressed.
//
// Its start, in Chromium, each run on a first visit in a browser of its own
// (as a Lighthouse run launches one: its graphics not started yet), from a
// server that compresses as static hosts do (Brotli, as browsers take it
// over HTTP from 127.0.0.1, else gzip): the longest task
// on the page's main thread from navigation to the first ticked frame, in
// Chromium's trace, unthrottled; the first ticked frame on a network of
// 400 kbit/s each way with a 400 ms round trip; and Lighthouse's scores with
// its mobile preset (simulated slow 4G and 4 times slower CPU) and its
// desktop one, with the figures behind the performance score, the
// cumulative layout shift among them, and what moved, if anything did.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { serveSite, launchBrowser, openPage, engine, site, modules } from '../tests/web/support.mjs';

const seconds = Number(process.argv[2] || 20);
const runs = Number(process.env.BALLS_BENCH_RUNS || 5);
// Which parts to run, for a quicker look: any of cadence, trace, network
// and lighthouse, separated by commas (all of them).
const parts = (process.env.BALLS_BENCH_PARTS || 'cadence,trace,network,lighthouse').split(',');
const row = (name, value) => console.log(`  ${name.padEnd(44)} ${value}`);
const range = (values, digits = 0) => {
  const sorted = [...values].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  return `${median.toFixed(digits)} (${sorted[0].toFixed(digits)} to ${sorted.at(-1).toFixed(digits)})`;
};

// BALLS_BENCH_STUDY=1: the cadence with every option of the lab's study on
// (web/lab_study.js): the twin, every ball's numbers, a selected ball and a
// reversal behind it. BALLS_BENCH_CPU=4: Chromium's CPU throttled that many
// times (Emulation.setCPUThrottlingRate), from the first tick on.
// BALLS_BENCH_OVERLAY=all: every kind of the lab's overlay shown, every
// ball's (web/lab_overlay.h), ticked in the lab's Show boxes, so that the
// session keeps the paths.
const study = process.env.BALLS_BENCH_STUDY === '1';
const overlay = process.env.BALLS_BENCH_OVERLAY === 'all';
const cpuSlowdown = Number(process.env.BALLS_BENCH_CPU || 1);
async function everyStudyOption(page) {
  await page.click('#pause');
  await page.click('#study summary');
  await page.waitForSelector('#study-twin', { timeout: 60000 });
  await page.click('#study-twin');
  await page.waitForFunction(() => ballsState().twinOn === 1 && !ballsState().seeking, { timeout: 60000 });
  await page.click('#study-reverse');
  const backAt = await page.evaluate(() => ballsState().backAt);
  await page.click('#pause');
  await page.waitForFunction((n) => ballsState().tick === n && ballsState().paused === 1, { timeout: 60000 }, backAt);
  await page.click('#study-rows-toggle');
  await page.focus('#canvas');
  await page.keyboard.press(']');
  await page.click('#pause');
  await page.waitForFunction((n) => ballsState().tick > n, { timeout: 60000 }, backAt);
}

async function cadence(browser) {
  const server = await serveSite();
  try {
    // Wide enough for the lab's graphs beside the canvas, drawn every tick.
    const { page } = await openPage(browser, server.url, { width: 1280, height: 900 });
    // Counted from the first tick: the page may start after its load event.
    await page.waitForFunction(() => window.ballsStats.ticks > 0, { timeout: 60000, polling: 5 });
    if (cpuSlowdown > 1) await (await page.createCDPSession()).send('Emulation.setCPUThrottlingRate', { rate: cpuSlowdown });
    if (study) await everyStudyOption(page);
    if (overlay) {
      await page.evaluate(() => {
        for (const box of document.querySelectorAll('#lab-show input')) box.checked = true;
        for (const of of document.querySelectorAll('#lab-show select')) of.value = '-all';
        document.getElementById('lab-show').dispatchEvent(new Event('change'));
      });
      if ((await page.evaluate(() => ballsState().overlay)) !== (2 | 8 | 16 | 32 | 128)) throw new Error('the overlay is not all on');
    }
    const [startTicks, workFrom] = await page.evaluate(() => [window.ballsStats.ticks, window.ballsStats.work.length]);
    const start = Date.now();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const result = await page.evaluate(() => ({
      ticks: window.ballsStats.ticks,
      work: window.ballsStats.work,
      firstFrame: window.ballsStats.firstFrame,
      fetched: [location.pathname, ...performance.getEntriesByType('resource').map((entry) => new URL(entry.name).pathname)],
    }));
    const elapsed = (Date.now() - start) / 1000;
    // The first tick compiles the shaders' first use; the ticks before the
    // count began are left out.
    const work = result.work.slice(Math.max(1, workFrom));
    const mean = work.reduce((a, b) => a + b, 0) / work.length;
    const rate = (result.ticks - startTicks) / elapsed;
    const predicted = 1000 / (40 + mean);
    const files = [...new Set(result.fetched)].map((name) => path.join(site, name === '/' ? 'index.html' : name));
    const bytes = files.reduce((sum, file) => sum + readFileSync(file).length, 0);
    const gzipped = files.reduce((sum, file) => sum + gzipSync(readFileSync(file), { level: 9 }).length, 0);
    console.log(`the page in headless ${engine} for ${seconds} s, 800 x 600` +
      `${study ? ', every study option on' : ''}${overlay ? ', every overlay on' : ''}${cpuSlowdown > 1 ? `, CPU throttled ${cpuSlowdown}x` : ''}`);
    row('ticks per second', rate.toFixed(3));
    row('predicted, 1000 / (40 + mean work)', predicted.toFixed(3));
    row('difference', `${(((rate - predicted) / predicted) * 100).toFixed(2)} %`);
    row('tick work, mean', `${mean.toFixed(3)} ms`);
    row('tick work, max', `${Math.max(...work).toFixed(3)} ms`);
    row('tick work, first tick', `${result.work[0].toFixed(3)} ms`);
    row('navigation to the first frame', `${result.firstFrame.toFixed(1)} ms`);
    row('first load', `${files.map((file) => path.basename(file)).join(', ')}`);
    row('  in all', `${bytes} bytes, ${gzipped} gzip-compressed`);
    await page.close();
  } finally {
    server.close();
  }
}

// A first visit in a new browser, until the first ticked frame;
// `prepare(page, session)` runs before the navigation.
async function firstVisit(url, prepare) {
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 412, height: 823, deviceScaleFactor: 1 });
    const session = await page.createCDPSession();
    const finish = await prepare(page, session);
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.ballsStats.ticks > 0 && window.ballsStats.firstFrame !== null,
      { timeout: 60000, polling: 20 });
    const firstFrame = await page.evaluate(() => window.ballsStats.firstFrame);
    return { firstFrame, ...(await finish?.()) };
  } finally {
    await browser.close();
  }
}

// The longest task of the page's main thread (its renderer's, as Chromium's
// trace names it) in a trace of the first visit, to the first ticked
// frame, and how many tasks took longer than 50 ms.
async function longestTask(url) {
  return firstVisit(url, async (page) => {
    await page.tracing.start({ categories: ['disabled-by-default-devtools.timeline', 'devtools.timeline', '__metadata'] });
    return async () => {
      const events = JSON.parse(Buffer.from(await page.tracing.stop()).toString()).traceEvents;
      const { pid } = events.find((event) => event.name === 'ParseHTML' && event.args?.beginData?.url?.startsWith(url));
      const main = events.find((event) => event.pid === pid && event.name === 'thread_name' &&
        event.args.name === 'CrRendererMain').tid;
      const tasks = events.filter((event) => event.pid === pid && event.tid === main && event.name === 'RunTask' &&
        event.ph === 'X').map((event) => event.dur / 1000);
      return { longest: Math.max(...tasks), over50: tasks.filter((ms) => ms > 50).length };
    };
  });
}

// The first ticked frame, in ms from navigation, on a slow network.
const throttled = (url) => firstVisit(url, async (page, session) => {
  await session.send('Network.enable');
  await session.send('Network.emulateNetworkConditions',
    { offline: false, latency: 400, downloadThroughput: 400000 / 8, uploadThroughput: 400000 / 8 });
});

async function start() {
  const compressing = await serveSite({ compress: true });
  const plain = await serveSite();
  try {
    console.log(`the page's start in headless ${engine}, first visits, ${runs} runs each, each in a new browser`);
    const traced = [];
    for (let i = 0; parts.includes('trace') && i < runs; ++i) traced.push(await longestTask(compressing.url));
    if (traced.length) {
      row('longest main-thread task, unthrottled', `${range(traced.map((run) => run.longest), 1)} ms`);
      row('  tasks over 50 ms, in all runs', traced.reduce((sum, run) => sum + run.over50, 0));
    }
    for (const [name, server] of parts.includes('network') ? [['compressed', compressing], ['uncompressed', plain]] : []) {
      const frames = [];
      for (let i = 0; i < runs; ++i) frames.push((await throttled(server.url)).firstFrame);
      row(`first ticked frame, 400 kbit/s, 400 ms, ${name}`, `${range(frames)} ms`);
    }
    if (!parts.includes('lighthouse')) return;
    const lighthouseModules = createRequire(path.join(modules, 'node_modules', 'index.js'));
    const { default: lighthouse } = await import(lighthouseModules.resolve('lighthouse'));
    const { default: desktop } = await import(lighthouseModules.resolve('lighthouse/core/config/desktop-config.js'));
    // Each preset: mobile (a phone's screen, slow 4G, a CPU 4 times slower)
    // and desktop (a 1350 x 940 screen, a fast network, no slowdown).
    for (const [preset, config] of [['mobile', undefined], ['desktop', desktop]]) {
      const scores = { performance: [], accessibility: [], 'best-practices': [], seo: [] };
      const metrics = { 'first-contentful-paint': [], 'largest-contentful-paint': [], 'total-blocking-time': [],
        'cumulative-layout-shift': [], 'speed-index': [] };
      const shifted = new Map(); // what moved, in any run: its selector, with its largest score
      for (let i = 0; i < runs; ++i) {
        const browser = await launchBrowser();
        try {
          const page = await browser.newPage();
          const { lhr } = await lighthouse(compressing.url, { output: 'json', logLevel: 'error' }, config, page);
          for (const name in scores) scores[name].push(lhr.categories[name].score * 100);
          for (const name in metrics) metrics[name].push(lhr.audits[name].numericValue);
          for (const item of lhr.audits['layout-shifts']?.details?.items ?? []) {
            const what = item.node?.selector ?? 'unknown';
            shifted.set(what, Math.max(shifted.get(what) ?? 0, item.score));
          }
        } finally {
          await browser.close();
        }
      }
      for (const name in scores) row(`Lighthouse, ${preset}: ${name}`, range(scores[name]));
      for (const name in metrics) row(`  ${name}`, range(metrics[name], name.startsWith('cumulative') ? 3 : 0));
      for (const [what, score] of shifted) row(`    moved: ${what}`, score.toFixed(3));
    }
  } finally {
    compressing.close();
    plain.close();
  }
}

if (parts.includes('cadence')) {
  const browser = await launchBrowser();
  try {
    await cadence(browser);
  } finally {
    await browser.close();
  }
}
if (engine === 'chromium') await start();
