// Nothing on the page moves as the program starts and fills it, in the same
// browser as page.test.mjs (BALLS_BROWSER): every element shown before the
// program runs (as the document is parsed, with its style) has the same box
// once it runs and its lab is filled (the scene's keys, the selected ball,
// the exchanges, the graphs and their text), on phones upright and on their
// side, a tablet, and desktops, Lighthouse's two among them; and, paused at
// an address's tick, with its exchanges listed. In Chromium, which reports
// them, no layout shift at all, at any moment of the start. The boxes kept
// for the lab are in web/lab.css and web/page.css.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { serveSite, launchBrowser, engine } from './support.mjs';

let server, browser;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

const cases = [
  { width: 320, height: 568 },
  { width: 412, height: 823, what: "Lighthouse's phone" },
  { width: 412, height: 823, hash: '#tick=100', what: 'paused at a tick' },
  { width: 480, height: 320, what: 'a phone on its side' },
  { width: 768, height: 1024 },
  { width: 1280, height: 720 },
  { width: 1350, height: 940, what: "Lighthouse's desktop" },
  { width: 1920, height: 1080 },
];

// Each shown element's box, by its place in the document, as the page was
// parsed and once the program runs.
function boxesOfPage() {
  const boxes = () => new Map([...document.querySelectorAll('main *')]
    .filter((element) => element.checkVisibility())
    .map((element) => [element, element.getBoundingClientRect().toJSON()]));
  window.layout = { shifts: [] };
  document.addEventListener('DOMContentLoaded', () => { window.layout.before = boxes(); });
  if (typeof PerformanceObserver === 'function' && PerformanceObserver.supportedEntryTypes.includes('layout-shift')) {
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        window.layout.shifts.push(`${entry.value.toFixed(4)}: ${entry.sources.map((source) => source.node?.id ||
          source.node?.nodeName).join(', ')}`);
      }
    }).observe({ type: 'layout-shift', buffered: true });
  }
  window.layout.moved = () => {
    const now = boxes();
    const name = (element) => `${element.localName}${element.id ? `#${element.id}` : ''}` +
      `${element.className ? `.${element.className}` : ''}`;
    const moved = [];
    for (const [element, box] of window.layout.before) {
      const after = now.get(element);
      const changed = ['top', 'left', 'width', 'height'].filter((side) => Math.abs((after?.[side] ?? NaN) - box[side]) > 0.5);
      if (changed.length) {
        moved.push(`${name(element)}: ${changed.map((side) => `${side} ${box[side].toFixed(1)} to ${after?.[side]?.toFixed(1)}`).join(', ')}`);
      }
    }
    return moved;
  };
}

for (const { width, height, hash = '', what = '' } of cases) {
  test(`nothing moves as the page starts at ${width} x ${height}${what ? `, ${what}` : ''}`, async () => {
    const page = await browser.newPage();
    await page.setViewport({ width, height });
    await page.evaluateOnNewDocument(boxesOfPage);
    await page.goto(`${server.url}${hash}`, { waitUntil: 'load' });
    // Past the graphs' text's first renewal (every 25 ticks) when running.
    await page.waitForFunction((paused) => window.ballsStats.firstFrame !== null && (paused || window.ballsStats.ticks > 30),
      { timeout: 30000 }, hash !== '');
    await new Promise((resolve) => setTimeout(resolve, 200)); // a frame after the last change
    const keys = await page.$$eval('#lab-scene > *', (list) => list.length);
    const moved = await page.evaluate(() => window.layout.moved());
    assert.deepEqual(moved, [], moved.some((line) => line.startsWith('div#lab-scene'))
      ? `the lab's scene has ${keys} keys: set --lab-keys to ${keys} in web/lab.css` : 'moved');
    if (engine === 'chromium') assert.deepEqual(await page.evaluate(() => window.layout.shifts), []);
    await page.close();
  });
}
