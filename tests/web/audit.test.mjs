// The page as axe-core (the accessibility rules' engine that Lighthouse
// also runs) finds it, in the same browser as page.test.mjs
// (BALLS_BROWSER), light and dark: on a small phone, a phone on its side
// (the help closed) and a desktop window, paused with its message shown (the
// system asks for reduced motion) and running, it breaks no rule, and dark
// really is dark. Run by CTest, once in each
// engine (tests/web/CMakeLists.txt).
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { serveSite, launchBrowser, openPage, modules } from './support.mjs';

const axe = readFileSync(createRequire(path.join(modules, 'node_modules', 'index.js')).resolve('axe-core/axe.min.js'), 'utf8');

const browsers = [];
const server = await serveSite();
after(async () => {
  for (const browser of browsers) await browser.close();
  server.close();
});

// The relative luminance of a computed CSS colour, "rgb(r, g, b)".
function luminance(colour) {
  const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((c) => {
    const v = Number(c) / 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

// axe's violations on the page as it is now, one line each, with where.
const violations = async (page) => {
  await page.evaluate(axe);
  const found = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ['violations'] }))
    .violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((node) => node.target.join(' ')).join(', ')})`));
  return found;
};

for (const scheme of ['light', 'dark']) {
  test(`axe finds nothing on the page, ${scheme}`, async () => {
    const browser = await launchBrowser({ colorScheme: scheme, reducedMotion: true });
    browsers.push(browser);
    const cases = [
      { name: 'a small phone, paused', viewport: { width: 320, height: 568, isMobile: true, hasTouch: true } },
      { name: 'a small phone, running', viewport: { width: 320, height: 568, isMobile: true, hasTouch: true }, run: true },
      { name: 'a phone on its side', viewport: { width: 480, height: 320, isMobile: true, hasTouch: true } },
      { name: 'a desktop, paused', viewport: { width: 1280, height: 720 } },
      // The lab's study open, with its twin and every ball's numbers, and
      // the notice of contacts that can pass unseen.
      { name: 'a small phone, the study open', viewport: { width: 320, height: 568, isMobile: true, hasTouch: true }, study: true },
      { name: 'a desktop, the study open', viewport: { width: 1280, height: 720 }, study: true,
        hash: '#sheet=7&grid=3&radius=5&velocity=5,5,5&tick=30' },
    ];
    for (const { name, viewport, run, study, hash = '' } of cases) {
      const { page } = await openPage(browser, `${server.url}${hash}`, viewport);
      await page.waitForFunction(() => window.ballsStats.firstFrame !== null && !ballsState().seeking, { timeout: 20000 });
      if (!hash) assert.equal(await page.$eval('#message', (element) => element.dataset.kind), 'paused', name);
      if (run) {
        await page.click('#pause');
        await page.waitForFunction(() => window.ballsStats.ticks > 2, { timeout: 20000 });
      }
      if (study) {
        await page.$eval('#lab', (lab) => { lab.open = true; });
        await page.click('#study summary');
        await page.waitForSelector('#study-twin', { timeout: 20000 });
        // Down a unit: the scene's x velocity of 5 is its key's highest.
        if (hash) await page.$eval('#study-twin-units', (input) => { input.value = '-1'; });
        await page.click('#study-twin');
        await page.waitForFunction(() => ballsState().twinOn === 1 && !ballsState().seeking, { timeout: 20000 });
        await page.click('#study-rows-toggle');
        await page.evaluate(() => Module._ballsSelect(0));
        await page.click('#step');
        if (hash) assert.equal(await page.$eval('#study-unseen', (notice) => notice.hidden), false, name);
      }
      const colours = await page.evaluate(() => ({
        page: getComputedStyle(document.body).backgroundColor,
        text: getComputedStyle(document.body).color,
      }));
      const [page_, text] = [luminance(colours.page), luminance(colours.text)];
      assert.ok(scheme === 'dark' ? page_ < text : page_ > text, `${name}: not ${scheme}: ${JSON.stringify(colours)}`);
      assert.deepEqual(await violations(page), [], `${name}, ${scheme}`);
      await page.close();
    }
  });
}
