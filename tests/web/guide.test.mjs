// The learners' guide on the site (guide/students.html, teachers.html and
// physics.html, made by web/guide.cmake), in the same browser as
// page.test.mjs (BALLS_BROWSER): on 320 and 390 px phones, light and dark,
// nothing scrolls sideways, code and tables included; its tables are
// tables; axe-core finds nothing on it; its links lead somewhere on the
// site; each figure's text says what it shows and opens the figure at full
// size; a first visit of each document, figures included, stays within
// 100 000 bytes; printed on A4 and Letter it has no controls and nothing
// wider than the paper, and nothing cut across a page break; and after one
// visit of the page it opens offline, figures and all. Run by CTest, once in
// each engine (tests/web/CMakeLists.txt).
import { test, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import zlib from 'node:zlib';
import { createRequire } from 'node:module';
import path from 'node:path';
import { serveSite, launchBrowser, openPage, modules, engine } from './support.mjs';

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

async function serve(options) {
  const server = await serveSite(options);
  servers.push(server);
  return server;
}

// The guide's documents, the lesson first (the page's link), and one of
// the copies of a source file that the physics in full links to.
const documents = ['students', 'teachers', 'physics'];
const addressOf = (server, name) => `${server.url}guide/${name}.html`;
const phones = [320, 390].map((width) => ({ width, height: 700, scale: 2, isMobile: true, hasTouch: true }));

// The relative luminance of a computed CSS colour, "rgb(r, g, b)".
function luminance(colour) {
  const [r, g, b] = colour.match(/[\d.]+/g).slice(0, 3).map((c) => {
    const v = Number(c) / 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

// What lies wider than the page's width, by its tag and first words; and
// every block (code, tables) that would scroll sideways inside itself.
function overflowing() {
  const screen = document.scrollingElement.clientWidth; // without a scroll bar
  const name = (element) => `${element.tagName} ${element.textContent.trim().slice(0, 40)}`;
  return {
    page: [document.scrollingElement.scrollWidth, screen],
    outside: [...document.querySelectorAll('body *')]
      .filter((element) => element.getClientRects().length > 0)
      .filter((element) => element.getBoundingClientRect().right > screen + 0.5).map(name),
    scrolling: [...document.querySelectorAll('pre, table, img')]
      .filter((element) => element.scrollWidth > element.clientWidth + 0.5).map(name),
  };
}

for (const scheme of ['light', 'dark']) {
  test(`on 320 and 390 px phones, ${scheme}, no document of the guide scrolls sideways, code and tables included`, async () => {
    const browser = await launch({ colorScheme: scheme });
    const server = await serve();
    for (const name of [...documents, 'source/world-tick.cpp']) {
      for (const phone of phones) {
        const { page, messages } = await openPage(browser, addressOf(server, name), phone);
        const seen = await page.evaluate(overflowing);
        const where = `${name} at ${phone.width} px, ${scheme}`;
        assert.equal(seen.page[0], seen.page[1], `${where}: the page is wider than the screen`);
        assert.deepEqual(seen.outside, [], `${where}: wider than the screen`);
        assert.deepEqual(seen.scrolling, [], `${where}: blocks that scroll sideways`);
        const colours = await page.evaluate(() => ({
          page: getComputedStyle(document.body).backgroundColor, text: getComputedStyle(document.body).color,
        }));
        const [background, text] = [luminance(colours.page), luminance(colours.text)];
        assert.ok(scheme === 'dark' ? background < text : background > text, `${where}: not ${scheme}: ${JSON.stringify(colours)}`);
        assert.deepEqual(messages, [], where);
        await page.close();
      }
    }
  });

  test(`axe finds nothing on the guide, ${scheme}, on a phone and a desktop`, async () => {
    const browser = await launch({ colorScheme: scheme });
    const server = await serve();
    for (const name of [...documents, 'source/world-tick.cpp']) {
      for (const [device, viewport] of [['a phone', phones[0]], ['a desktop', { width: 1280, height: 800 }]]) {
        const { page } = await openPage(browser, addressOf(server, name), viewport);
        await page.evaluate(axe);
        const found = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ['violations'] }))
          .violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((node) => node.target.join(' ')).join(', ')})`));
        assert.deepEqual(found, [], `${name}, ${device}, ${scheme}`);
        await page.close();
      }
    }
  });
}

// The tables of the Markdown are tables, with a head and rows: the
// teachers' lesson plan, and the physics' shares of the energy; and no
// paragraph is a table left as its pipes.
test('its tables are tables, not paragraphs of pipes', async () => {
  const browser = await launch();
  const server = await serve();
  const tables = {};
  for (const name of documents) {
    const { page } = await openPage(browser, addressOf(server, name));
    const seen = await page.evaluate(() => ({
      tables: [...document.querySelectorAll('main table')].map((table) => ({
        heads: table.querySelectorAll('thead th').length, rows: table.querySelectorAll('tbody tr').length,
      })),
      pipes: [...document.querySelectorAll('main p')].map((p) => p.textContent).filter((text) => /^\s*\|.*\|/.test(text)),
    }));
    assert.deepEqual(seen.pipes, [], `${name}: tables left as pipes`);
    tables[name] = seen.tables;
    await page.close();
  }
  assert.ok(tables.teachers.length >= 2, `the teachers' notes have ${tables.teachers.length} tables`);
  assert.ok(tables.physics.length >= 1, 'the physics in full has no table');
  for (const table of [...tables.teachers, ...tables.physics]) {
    assert.ok(table.heads >= 3 && table.rows >= 2, `a table of ${table.heads} columns and ${table.rows} rows`);
  }
  // The shares of the energy: one row for each size of ball.
  assert.ok(tables.physics.some((table) => table.heads === 3 && table.rows === 3), JSON.stringify(tables.physics));
});

// Each document links to the other two and back to the page; every link
// on it leads to a file that the site has (a source file it names, to the
// site's copy); a link within it (#...) leads to an element of that id;
// each figure's text says what the figure shows, a sentence with its
// numbers, and the figure is a link to itself, to open at full size.
test('its links lead somewhere on the site, and each figure says what it shows and opens at full size', async () => {
  const browser = await launch();
  const server = await serve();
  let figures = 0;
  for (const name of documents) {
    const { page } = await openPage(browser, addressOf(server, name));
    const seen = await page.evaluate(() => ({
      dead: [...document.querySelectorAll('a[href^="#"]')].map((a) => a.getAttribute('href'))
        .filter((href) => !document.getElementById(decodeURIComponent(href.slice(1)))),
      links: [...document.querySelectorAll('a[href]')].map((a) => a.href),
      nav: [...document.querySelectorAll('nav a')].map((a) => new URL(a.href).pathname),
      figures: [...document.querySelectorAll('main img')].map((img) => ({
        src: img.src, alt: img.alt, link: img.closest('a')?.href ?? '', natural: img.naturalWidth,
      })),
      sources: [...document.querySelectorAll('main a[href^="source/"]')].length,
    }));
    assert.deepEqual(seen.dead, [], `${name}: links within it that lead nowhere`);
    assert.deepEqual(seen.nav, ['/index.html', '/guide/students.html', '/guide/teachers.html', '/guide/physics.html'], name);
    const missing = [];
    for (const address of new Set(seen.links.map((link) => link.replace(/#.*/, '')))) {
      if (!address.startsWith(server.url)) continue;
      if (!(await fetch(address)).ok) missing.push(address);
    }
    assert.deepEqual(missing, [], `${name}: links that lead nowhere`);
    const terse = seen.figures.filter(({ alt }) => alt.split(/\s+/).length < 12 || !/\d/.test(alt));
    assert.deepEqual(terse, [], `${name}: figures whose text does not say what they show`);
    assert.deepEqual(seen.figures.filter(({ src, link }) => src !== link), [], `${name}: figures that don't open at full size`);
    figures += seen.figures.length;
    if (name === 'physics') assert.ok(seen.sources > 5, `the physics in full links to ${seen.sources} copies of sources`);
    await page.close();
  }
  assert.ok(figures > 0, 'no figure');
});

// A first visit of each document, on a browser new to the site: its page,
// its style sheet, the figures it shows and the icon, as this server sends
// them (uncompressed).
test('a first visit of each document of the guide, figures included, is at most 100 000 bytes', async () => {
  for (const name of documents) {
    const browser = await launchBrowser();
    browsers.push(browser);
    const server = await serve();
    const { page } = await openPage(browser, addressOf(server, name));
    await page.evaluate(() => Promise.all([...document.images].map((img) => img.decode().catch(() => {}))));
    await new Promise((resolve) => setTimeout(resolve, 500)); // anything late, as the icon
    const bytes = server.served.reduce((total, [, length]) => total + length, 0);
    console.log(`first visit of ${name}: ${bytes} bytes: ` + server.served.map(([file, length]) => `${file} ${length}`).join(', '));
    assert.ok(bytes <= 100000, `${name}: ${bytes} bytes`);
    await page.close();
    await browser.close();
  }
});

// Printed on A4 and on Letter, as the browser lays a page out for print:
// the links between the pages are gone, nothing is wider than the paper
// or scrolls, and a code block, a figure or a table row is never cut
// across a page break (Firefox's driver can't emulate print: there the
// style sheet's print rules are made to hold on the screen). Its PDF, of
// that paper's size, has pages, and no more than 30.
// A PDF's text with its compressed streams inflated: Firefox keeps its
// pages' dictionaries in compressed object streams, Chromium in the open.
function pdfText(pdf) {
  const raw = pdf.toString('latin1');
  const parts = [raw];
  for (const match of raw.matchAll(/stream\r?\n/g)) {
    const start = match.index + match[0].length;
    const end = raw.indexOf('endstream', start);
    try {
      parts.push(zlib.inflateSync(pdf.subarray(start, end)).toString('latin1'));
    } catch {
      // not a Flate stream (or not all of it): its text is in raw already
    }
  }
  return parts.join('\n');
}

const papers = { A4: { width: 210, height: 297, points: [595, 842] }, Letter: { width: 215.9, height: 279.4, points: [612, 792] } };
test('printed on A4 and Letter, it has no controls, nothing wider than the paper, and no block cut across a page', async () => {
  const browser = await launch();
  const server = await serve();
  for (const name of documents) {
    for (const [paper, size] of Object.entries(papers)) {
      // The printed width: the paper's, less the print style sheet's 14 mm margins, at 96 px an inch.
      const width = Math.floor((size.width - 28) / 25.4 * 96);
      const { page } = await openPage(browser, addressOf(server, name), { width, height: 1000 });
      if (engine === 'chromium') {
        await page.emulateMediaType('print');
      } else {
        // Firefox's driver can't emulate print media: the style sheet's
        // print rules are made to hold on the screen instead, at the
        // paper's width.
        await page.evaluate(() => {
          for (const sheet of document.styleSheets) {
            for (const rule of sheet.cssRules) {
              if (rule instanceof CSSMediaRule && rule.media.mediaText === 'print') rule.media.mediaText = 'all';
            }
          }
        });
      }
      const seen = await page.evaluate(overflowing);
      const layout = await page.evaluate(() => ({
        nav: getComputedStyle(document.querySelector('nav')).display,
        whole: [...document.querySelectorAll('main pre, main img, main tr')]
          .filter((element) => !/avoid/.test(getComputedStyle(element).breakInside)).map((element) => element.tagName),
        background: getComputedStyle(document.body).backgroundColor,
      }));
      const where = `${name} on ${paper}`;
      assert.equal(layout.nav, 'none', `${where}: the links between the pages are printed`);
      assert.deepEqual(seen.outside, [], `${where}: wider than the paper`);
      assert.deepEqual(seen.scrolling, [], `${where}: blocks that would be cut at the paper's edge`);
      assert.deepEqual(layout.whole, [], `${where}: blocks that a page break may cut`);
      assert.equal(luminance(layout.background), 1, `${where}: not printed on white`);
      {
        const pdf = Buffer.from(await page.pdf({ format: paper, printBackground: false }));
        const text = pdfText(pdf);
        const pages = (text.match(/\/Type\s*\/Page[^s]/g) || []).length;
        const box = text.match(/\/MediaBox\s*\[\s*0 0 ([\d.]+) ([\d.]+)\s*\]/);
        assert.ok(pages >= 1 && pages <= 30, `${where}: ${pages} pages`);
        const [w, h] = box ? [Number(box[1]), Number(box[2])] : [0, 0];
        assert.ok(Math.abs(w - size.points[0]) <= 1 && Math.abs(h - size.points[1]) <= 1, `${where}: ${w} × ${h} points, not ${paper}`);
        console.log(`${where}: ${pages} pages`);
      }
      await page.close();
    }
  }
});

// One visit of the page, whose service worker then keeps the site; the
// server gone, each document opens in a new tab, styled, with every figure,
// and so does a copy of a source that it links to.
test('after one visit of the page, the guide, its figures and its copies of sources open offline', async () => {
  const browser = await launch();
  const server = await serve();
  const { page } = await openPage(browser, server.url);
  await page.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return navigator.serviceWorker.controller !== null && registration?.active?.state === 'activated' &&
      registration.installing === null && (await caches.keys()).length > 0;
  }, { timeout: 30000, polling: 100 });
  server.stop();
  let figures = 0;
  for (const name of [...documents, 'source/world-tick.cpp']) {
    const { page: guide, messages } = await openPage(browser, addressOf(server, name));
    const seen = await guide.evaluate(async () => {
      const images = [...document.querySelectorAll('main img')];
      await Promise.all(images.map((img) => img.decode().catch(() => {})));
      return {
        heading: document.querySelector('h1')?.textContent ?? '',
        styled: getComputedStyle(document.querySelector('main')).maxWidth,
        images: images.map((img) => [img.getAttribute('src'), img.complete && img.naturalWidth > 0]),
      };
    });
    assert.notEqual(seen.heading, '', `no ${name} offline`);
    assert.notEqual(seen.styled, 'none', `${name}: its style is not there offline`);
    assert.deepEqual(seen.images.filter(([, shown]) => !shown), [], `${name}: figures not there offline`);
    figures += seen.images.length;
    assert.deepEqual(messages.filter((line) => !/ERR_CONNECTION_REFUSED|NetworkError|Failed to load resource/.test(line)), [], name);
    await guide.close();
  }
  assert.ok(figures > 0, 'no figure offline');
  await page.close();
});
