// Lighthouse's audits of accessibility, best practices and SEO, with its
// mobile preset (a phone's screen, touch), in Debian's headless Chromium
// as puppeteer-core drives it: each category scores 100, and a failing
// audit is named with what it found. Its performance score is a speed
// figure, measured in bench/web.mjs, not here. Run by CTest in Chromium
// only (tests/web/CMakeLists.txt): Lighthouse drives Chromium alone.
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import { serveSite, launchBrowser, modules } from './support.mjs';

const { default: lighthouse } = await import(createRequire(path.join(modules, 'node_modules', 'index.js'))
  .resolve('lighthouse'));
const categories = ['accessibility', 'best-practices', 'seo'];

const server = await serveSite();
const browser = await launchBrowser();
after(async () => {
  await browser.close();
  server.close();
});

test('Lighthouse scores accessibility, best practices and SEO 100 on a phone', async () => {
  const page = await browser.newPage();
  const { lhr } = await lighthouse(server.url, { output: 'json', logLevel: 'error', onlyCategories: categories },
    undefined, page);
  assert.equal(lhr.configSettings.formFactor, 'mobile');
  assert.deepEqual(lhr.runWarnings, []);
  for (const name of categories) {
    const category = lhr.categories[name];
    const failed = category.auditRefs.map((ref) => lhr.audits[ref.id])
      .filter((audit) => audit.score !== null && audit.score < 1)
      .map((audit) => `${audit.id}: ${audit.title}${audit.explanation ? ` (${audit.explanation})` : ''}` +
        ` ${JSON.stringify(audit.details?.items?.slice(0, 3) ?? [])}`);
    assert.deepEqual({ score: category.score * 100, failed }, { score: 100, failed: [] }, name);
  }
});
