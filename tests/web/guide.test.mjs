// The learners' guide on the site (guide/physics.html, made by
// web/guide.cmake), in the same browser as page.test.mjs (BALLS_BROWSER):
// on a 320 px phone, light and dark, it needs no sideways scroll, and each
// code block scrolls inside itself and takes the focus; axe-core finds
// nothing on it; its links within it lead to a heading; each figure's text
// says what it shows; and after one visit of the page it opens offline,
// figures and all. Run by CTest, once in each engine (tests/web/CMakeLists.txt).
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { serveSite, launchBrowser, openPage, modules } from './support.mjs';

const axe = readFileSync(createRequire(path.join(modules, 'node_modules', 'index.js')).resolve('axe-core/axe.min.js'), 'utf8');

const browsers = [], servers = [];
after(async () => {
  for (const browser of browsers) await browser.close();
  for (const server of servers) server.stop();
});

async function launch(options) {
  const browser = await launchBrowser(options);
  browsers.push(browser);
  return browser;
}

async function serve() {
  const server = await serveSite();
  servers.push(server);
  return server;
}

const guideOf = (server) => `${server.url}guide/physics.html`;
const phone = { width: 320, height: 568, scale: 2, isMobile: true, hasTouch: true };

// The relative luminance of a computed CSS colour, "rgb(r, g, b)".
function luminance(colour) {
  const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((c) => {
    const v = Number(c) / 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

for (const scheme of ['light', 'dark']) {
  test(`on a 320 px phone, ${scheme}, only the code blocks scroll sideways, each inside itself and by the keys`, async () => {
    const browser = await launch({ colorScheme: scheme });
    const server = await serve();
    const { page, messages } = await openPage(browser, guideOf(server), phone);
    const seen = await page.evaluate(() => {
      const blocks = [...document.querySelectorAll('pre')];
      const screen = document.scrollingElement.clientWidth; // without a scroll bar
      // Everything but what a code block holds lies within the screen.
      const outside = [...document.querySelectorAll('main *, nav *')]
        .filter((element) => !element.closest('pre') || element.tagName === 'PRE')
        .filter((element) => element.getBoundingClientRect().right > screen + 0.5)
        .map((element) => `${element.tagName} ${element.textContent.slice(0, 40)}`);
      return {
        page: [document.scrollingElement.scrollWidth, screen],
        outside,
        blocks: blocks.map((pre) => ({
          tabindex: pre.getAttribute('tabindex'), role: pre.getAttribute('role'), label: pre.getAttribute('aria-label'),
          scrolls: pre.scrollWidth > pre.clientWidth,
        })),
        colours: { page: getComputedStyle(document.body).backgroundColor, text: getComputedStyle(document.body).color },
      };
    });
    assert.equal(seen.page[0], seen.page[1], 'the guide is wider than the screen');
    assert.deepEqual(seen.outside, []);
    assert.ok(seen.blocks.length > 0, 'no code block');
    assert.deepEqual(seen.blocks.filter((b) => b.tabindex !== '0' || b.role !== 'region' || !b.label), [],
      'code blocks that cannot be focused or are not named');
    const labels = seen.blocks.map((b) => b.label);
    assert.equal(new Set(labels).size, labels.length, 'two code blocks of one name');
    const wide = seen.blocks.findIndex((b) => b.scrolls);
    assert.ok(wide >= 0, 'no code block scrolls at 320 px, so none was tried');

    // Focused by the keyboard, a wide block scrolls by the arrow keys.
    const selector = `pre[aria-label="${labels[wide]}"]`;
    await page.focus(selector);
    assert.equal(await page.evaluate(() => document.activeElement.getAttribute('aria-label')), labels[wide]);
    for (let i = 0; i < 5; ++i) await page.keyboard.press('ArrowRight');
    await page.waitForFunction((s) => document.querySelector(s).scrollLeft > 0, { timeout: 5000 }, selector);
    assert.equal(await page.evaluate(() => document.scrollingElement.scrollLeft), 0, 'the page scrolled, not the block');

    const [background, text] = [luminance(seen.colours.page), luminance(seen.colours.text)];
    assert.ok(scheme === 'dark' ? background < text : background > text, `not ${scheme}: ${JSON.stringify(seen.colours)}`);
    assert.deepEqual(messages, []);
    await page.close();
  });

  test(`axe finds nothing on the guide, ${scheme}, on a phone and a desktop`, async () => {
    const browser = await launch({ colorScheme: scheme });
    const server = await serve();
    for (const [name, viewport] of [['a phone', phone], ['a desktop', { width: 1280, height: 800 }]]) {
      const { page } = await openPage(browser, guideOf(server), viewport);
      await page.evaluate(axe);
      const found = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ['violations'] }))
        .violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((node) => node.target.join(' ')).join(', ')})`));
      assert.deepEqual(found, [], `${name}, ${scheme}`);
      await page.close();
    }
  });
}

// A link within the guide (#...) leads to an element of that id, and each
// figure's text says what the figure shows: a sentence with its numbers,
// not the names of what is plotted.
test('its links within it lead somewhere, and each figure says what it shows', async () => {
  const browser = await launch();
  const server = await serve();
  const { page } = await openPage(browser, guideOf(server));
  const { dead, figures } = await page.evaluate(() => ({
    dead: [...document.querySelectorAll('a[href^="#"]')].map((a) => a.getAttribute('href'))
      .filter((href) => !document.getElementById(decodeURIComponent(href.slice(1)))),
    figures: [...document.querySelectorAll('main img')].map((img) => [img.getAttribute('src'), img.alt]),
  }));
  assert.deepEqual(dead, [], 'links within the guide that lead nowhere');
  assert.ok(figures.length > 0, 'no figure');
  const terse = figures.filter(([, alt]) => alt.split(/\s+/).length < 12 || !/\d/.test(alt));
  assert.deepEqual(terse, [], 'figures whose text does not say what they show');
  await page.close();
});

// One visit of the page, whose service worker then keeps the site; the
// server gone, the guide opens in a new tab, styled, with every figure.
test('after one visit of the page, the guide and its figures open offline', async () => {
  const browser = await launch();
  const server = await serve();
  const { page } = await openPage(browser, server.url);
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return navigator.serviceWorker.controller !== null && registration?.active?.state === 'activated' &&
      registration.installing === null && (await caches.keys()).length > 0;
  }, { timeout: 30000, polling: 100 });
  server.stop();
  const { page: guide, messages } = await openPage(browser, guideOf(server));
  const seen = await guide.evaluate(async () => {
    const images = [...document.querySelectorAll('main img')];
    await Promise.all(images.map((img) => img.decode().catch(() => {})));
    return {
      heading: document.querySelector('h1')?.textContent ?? '',
      styled: getComputedStyle(document.querySelector('pre')).overflowX,
      images: images.map((img) => [img.getAttribute('src'), img.complete && img.naturalWidth > 0]),
    };
  });
  assert.notEqual(seen.heading, '', 'no guide offline');
  assert.equal(seen.styled, 'auto', 'its style is not there offline');
  assert.ok(seen.images.length > 0);
  assert.deepEqual(seen.images.filter(([, shown]) => !shown), [], 'figures not there offline');
  assert.deepEqual(messages.filter((line) => !/ERR_CONNECTION_REFUSED|NetworkError|Failed to load resource/.test(line)), []);
  await guide.close();
  await page.close();
});
