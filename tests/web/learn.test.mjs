// The page for everyone and for learners, in the same browser as
// page.test.mjs (BALLS_BROWSER): turning the view by keys, stepping a paused
// world, the world's totals of energy and momentum against the native
// world's (MOTION_TOTALS_AT), what the status says of its hash, what a
// screen reader hears, full screen by touch, the learners' guide, and a
// small phone on its side.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { serveSite, launchBrowser, openPage, decodePng, nativeHash } from './support.mjs';

let server, browser;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// The native world's totals after that many ticks: [energy, px, py, pz].
const nativeTotals = (ticks) =>
  execFileSync(process.env.MOTION_TOTALS_AT, [String(ticks)], { encoding: 'utf8' }).trim().split(' ').map(Number);

const textOf = (page, id) => page.$eval(`#${id}`, (element) => element.textContent);
const ticksOf = (page) => page.evaluate(() => window.ballsStats.ticks);
const angles = (page) => page.evaluate(() => [ballsState().angleX, ballsState().angleY]);
const waitForTicks = (page, ticks) =>
  page.waitForFunction((n) => window.ballsStats.ticks >= n, { timeout: 20000 }, ticks);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const frameOf = async (page) => decodePng(await (await page.$('canvas')).screenshot({ type: 'png' }));

function largestDifference(a, b) {
  let largest = 0;
  for (let i = 0; i < a.rgb.length; ++i) largest = Math.max(largest, Math.abs(a.rgb[i] - b.rgb[i]));
  return largest;
}

// A page that runs, paused with the space bar after a few ticks.
async function pausedPage(options) {
  const opened = await openPage(browser, server.url, options);
  await waitForTicks(opened.page, 5);
  await opened.page.keyboard.press(' ');
  await sleep(100);
  return opened;
}

async function heldPage(ticks, options) {
  const opened = await openPage(browser, `${server.url}?hold=${ticks}`, options);
  await opened.page.waitForFunction(() => window.ballsStats.firstFrame !== null);
  return opened;
}

const statusParts = async (page) => {
  const [, tick, hash] = (await textOf(page, 'status')).match(/^tick (\d+) · .* · state ([0-9a-f]{16})$/);
  return { tick: Number(tick), hash };
};

// Each arrow key turns the view as a 5-pixel drag the same way would (the
// world's turn: previous minus new position, a degree a pixel, in single
// precision), from wherever the focus is; the turned view is drawn at once
// and no tick runs. Held down, a key goes on turning.
test('the arrow keys turn the view by 5 degrees a press, drawn with no tick', async () => {
  const { page, messages } = await pausedPage();
  const keys = [
    { key: 'ArrowRight', turn: [0, 5] },
    { key: 'ArrowLeft', turn: [0, -5] },
    { key: 'ArrowDown', turn: [5, 0] },
    { key: 'ArrowUp', turn: [-5, 0] },
  ];
  const tick = await ticksOf(page);
  for (const [where, focus] of [['the canvas', () => page.focus('#canvas')], ['a button', () => page.focus('#step')]]) {
    await focus();
    for (const { key, turn } of keys) {
      const [x0, y0] = await angles(page);
      const before = await frameOf(page);
      await page.keyboard.press(key);
      await sleep(200); // the frame it asked for
      const expected = [Math.fround(x0 + turn[0]), Math.fround(y0 + turn[1])];
      assert.deepEqual(await angles(page), expected, `${key} on ${where}`);
      assert.match(await textOf(page, 'status'),
        new RegExp(`^tick ${tick} · view ${expected[0].toFixed(2)}°, ${expected[1].toFixed(2)}° · `), `${key} on ${where}`);
      assert.ok(largestDifference(before, await frameOf(page)) > 64, `${key} on ${where}: the turned view is not drawn`);
    }
  }
  const [x0, y0] = await angles(page);
  await page.keyboard.down('ArrowRight');
  for (let i = 0; i < 3; ++i) await page.keyboard.down('ArrowRight'); // repeats, as a key held down
  await page.keyboard.up('ArrowRight');
  assert.deepEqual(await angles(page), [x0, Math.fround(Math.fround(Math.fround(Math.fround(y0 + 5) + 5) + 5) + 5)]);
  assert.equal(await ticksOf(page), tick);
  assert.equal(await page.evaluate(() => scrollY), 0);
  assert.deepEqual(messages, []);
  await page.close();
});

// Step, by its button and by S, moves a paused world on by exactly one
// tick each, to balls-sim's state; resumed, the ticks go on from there. While
// it runs, the button can't be pressed.
test('Step and S advance a paused world by exactly one tick', async () => {
  const { page, messages } = await openPage(browser, server.url);
  await waitForTicks(page, 3);
  assert.equal(await page.$eval('#step', (button) => button.disabled), true);
  assert.equal(await page.$eval('#step', (button) => button.getAttribute('aria-keyshortcuts')), 'S');
  await page.keyboard.press(' ');
  await sleep(100);
  const pausedAt = await ticksOf(page);
  const ways = [['the button', () => page.click('#step')], ['S', () => page.keyboard.press('s')]];
  for (const [n, [way, press]] of ways.entries()) {
    await press();
    await sleep(200);
    assert.equal(await ticksOf(page), pausedAt + n + 1, way);
    assert.deepEqual(await statusParts(page), { tick: pausedAt + n + 1, hash: nativeHash(pausedAt + n + 1) }, way);
  }
  await sleep(200);
  assert.equal(await ticksOf(page), pausedAt + 2, 'a step starts the ticks');
  await page.click('#pause');
  await waitForTicks(page, pausedAt + 6);
  await page.click('#pause');
  await sleep(100);
  const { tick, hash } = await statusParts(page);
  assert.equal(hash, nativeHash(tick), `after resuming, at tick ${tick}`);
  assert.deepEqual(messages, []);
  await page.close();
});

// The readout is the world's own sums, read through the program: the same
// doubles as the native world's at the same tick, energy in full and the
// momentum to two decimals; a step moves it on with the state.
test("the energy and momentum readout is the native world's at the same tick", async () => {
  for (const ticks of [0, 1234]) {
    const { page } = await heldPage(ticks);
    const read = async () => page.evaluate(() => {
      const { kineticEnergy, momentumX, momentumY, momentumZ } = ballsState();
      return [kineticEnergy, momentumX, momentumY, momentumZ];
    });
    for (const at of [ticks, ticks + 1]) {
      if (at > ticks) {
        await page.click('#step');
        await sleep(100);
      }
      const native = nativeTotals(at);
      assert.deepEqual(await read(), native, `at tick ${at}`);
      const [energy, ...momentum] = native;
      assert.equal(await textOf(page, 'totals'),
        `energy ${energy} · momentum ${momentum.map((p) => p.toFixed(2)).join(', ')}`, `at tick ${at}`);
    }
    await page.close();
  }
});

// The status says that its hash is balls-sim's while the view is as the
// ticks alone turned it; a press on the canvas that doesn't move keeps it
// so. After a drag or a key, it says the hash holds the turned view, and
// the hash indeed differs from balls-sim's.
test("the status says whether its hash is balls-sim's", async () => {
  const cases = [
    { name: 'a press without a turn', turned: false, act: async (page, box) => {
      await page.mouse.move(box.x + 200, box.y + 100);
      await page.mouse.down();
      await page.mouse.move(box.x + 201, box.y + 100); // recorded only
      await page.mouse.up();
    } },
    { name: 'a drag', turned: true, act: async (page, box) => {
      await page.mouse.move(box.x + 200, box.y + 100);
      await page.mouse.down();
      await page.mouse.move(box.x + 201, box.y + 100);
      await page.mouse.move(box.x + 211, box.y + 100);
      await page.mouse.up();
    } },
    { name: 'a key', turned: true, act: (page) => page.keyboard.press('ArrowUp') },
  ];
  for (const { name, turned, act } of cases) {
    const { page } = await heldPage(77);
    const claims = (tick) => `The same state as balls-sim --ticks ${tick} --hash gives.`;
    assert.equal(await textOf(page, 'origin'), claims(77), name);
    assert.equal((await statusParts(page)).hash, nativeHash(77), name);
    await act(page, await (await page.$('canvas')).boundingBox());
    await sleep(100);
    const { hash } = await statusParts(page);
    if (turned) {
      assert.match(await textOf(page, 'origin'), /includes the turned view, so it no longer equals balls-sim’s/, name);
      assert.notEqual(hash, nativeHash(77), name);
    } else {
      assert.equal(await textOf(page, 'origin'), claims(77), name);
      assert.equal(hash, nativeHash(77), name);
    }
    await page.close();
  }
});

// A screen reader hears the state on pause, step and resume, with the tick
// and the hash, from a polite live region of its own, and nothing while
// the world runs, though the status (not live) changes every tick.
test('a screen reader hears pause, step and resume, and not every tick', async () => {
  const { page, messages } = await openPage(browser, server.url);
  assert.equal(await page.$eval('#status', (element) => element.getAttribute('aria-live')), 'off');
  assert.equal(await page.$eval('#announce', (element) => element.getAttribute('aria-live')), 'polite');
  await page.evaluate(() => {
    window.changes = { status: 0, announce: 0 };
    for (const id of Object.keys(window.changes)) {
      new MutationObserver(() => { window.changes[id] += 1; })
        .observe(document.getElementById(id), { childList: true, characterData: true, subtree: true });
    }
  });
  const changes = () => page.evaluate(() => ({ ...window.changes }));
  await waitForTicks(page, (await ticksOf(page)) + 12);
  const running = await changes();
  assert.ok(running.status >= 10, JSON.stringify(running));
  assert.equal(running.announce, 0, 'announced while running');

  // Heard at the tick it happened: the shown one, when paused.
  const heard = async (what, press) => {
    await press();
    await sleep(150);
    const text = await textOf(page, 'announce');
    const [, tick] = text.match(/ at tick (\d+)\. /) ?? [];
    // The tick first, the hash last; the totals and the tick's exchanges
    // between them (lab.test.mjs).
    assert.ok(text.startsWith(`${what} at tick ${tick}. `), text);
    assert.ok(text.endsWith(` State ${nativeHash(tick)}, as balls-sim --ticks ${tick} --hash gives.`), text);
    return Number(tick);
  };
  const pausedAt = await heard('Paused', () => page.keyboard.press(' '));
  assert.equal(pausedAt, await ticksOf(page));
  assert.equal(await heard('Stepped', () => page.keyboard.press('s')), pausedAt + 1);
  assert.equal(await heard('Running', () => page.click('#pause')), pausedAt + 1);
  const resumed = await changes();
  await waitForTicks(page, (await ticksOf(page)) + 10);
  assert.equal((await changes()).announce, resumed.announce, 'announced while running');
  assert.deepEqual(messages, []);
  await page.close();
});

// Full screen by touch: the player fills the screen with the canvas and its
// controls over it, each there to be touched; the focus stays on the button
// that went in, and on it again after leaving; pause works meanwhile. From
// the canvas, F keeps the focus on the canvas.
test('full screen keeps the controls, usable by touch, and the focus', async () => {
  const { page, messages } = await heldPage(0, { width: 844, height: 390, scale: 2, isMobile: true, hasTouch: true });
  const tap = async (id) => {
    const box = await (await page.$(`#${id}`)).boundingBox();
    await page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  };
  const seen = () => page.evaluate(() => ({
    full: document.fullscreenElement?.id ?? null,
    focus: document.activeElement?.id ?? null,
    // Each control: the element found at its middle, and its size.
    controls: ['pause', 'step', 'fullscreen'].map((id) => {
      const r = document.getElementById(id).getBoundingClientRect();
      return [document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2)?.id, r.width >= 44 && r.height >= 44];
    }),
    label: document.getElementById('fullscreen').textContent,
  }));
  await tap('fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null && ballsState().viewWidth === Math.round(innerWidth * devicePixelRatio) &&
    document.getElementById('fullscreen').textContent !== 'Full screen');
  const full = await seen();
  assert.deepEqual(full, {
    full: 'player', focus: 'fullscreen', label: 'Leave full screen',
    controls: [['pause', true], ['step', true], ['fullscreen', true]],
  });
  await tap('pause');
  await page.waitForFunction(() => ballsState().paused === 1);
  await tap('fullscreen');
  await page.waitForFunction(() => document.fullscreenElement === null &&
    document.getElementById('fullscreen').textContent === 'Full screen');
  assert.deepEqual(await seen().then(({ full: f, focus, label }) => ({ f, focus, label })),
    { f: null, focus: 'fullscreen', label: 'Full screen' });

  await page.focus('#canvas');
  await page.keyboard.press('f');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  assert.equal((await seen()).focus, 'canvas');
  await page.keyboard.press('f');
  await page.waitForFunction(() => document.fullscreenElement === null);
  assert.equal((await seen()).focus, 'canvas');
  assert.deepEqual(messages, []);
  await page.close();
});

// The link to the learners' guide leads to the site's own copy, with every
// figure it shows, no link that leads nowhere, and back.
test("the page links to the learners' guide, which the site carries with its figures", async () => {
  const { page, messages } = await heldPage(0);
  await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), page.click('#guide')]);
  assert.ok(page.url().startsWith(server.url), page.url());
  const guide = await page.evaluate(() => ({
    heading: document.querySelector('h1')?.textContent ?? '',
    images: Array.from(document.images, (image) => [image.getAttribute('src'), image.complete && image.naturalWidth > 0]),
    back: document.querySelector('nav a')?.href,
    links: Array.from(document.querySelectorAll('a[href]'), (link) => link.href),
    icon: document.querySelector('link[rel=icon]')?.href,
  }));
  // Every link on the site leads to a file the site has: the guide's links to
  // the project's sources and other documents lead to its copies of them.
  const missing = [];
  for (const address of [...new Set(guide.links), guide.icon]) {
    if (!address.startsWith(server.url)) continue;
    const response = await fetch(new URL(address).href.replace(/#.*/, ''));
    if (!response.ok) missing.push(address);
  }
  assert.deepEqual(missing, [], 'links on the guide that lead nowhere');
  assert.notEqual(guide.heading, '');
  // The lesson it opens shows no figure; the physics in full, which it
  // links to, shows them (guide.test.mjs checks every document's).
  assert.ok(guide.links.some((link) => new URL(link).pathname === '/guide/physics.html'), 'no link to the physics in full');
  assert.deepEqual(guide.images.filter(([, shown]) => !shown), [], 'figures not shown');
  assert.equal(new URL(guide.back).pathname, '/index.html');
  assert.deepEqual(messages.filter((line) => !line.startsWith('log')), []);
  await page.close();
});

// Phones on their side, the smallest first: nothing scrolls, the status
// keeps to three lines, and the controls and the guide's link are on the
// screen.
test('a phone on its side needs no scrolling, down to 480 x 320', async () => {
  const cases = [
    { width: 480, height: 320, scale: 2 },
    { width: 844, height: 390, scale: 3 },
  ];
  for (const viewport of cases) {
    const name = `${viewport.width} x ${viewport.height}`;
    const { page } = await heldPage(12345, { ...viewport, isMobile: true, hasTouch: true });
    await sleep(200);
    const seen = await page.evaluate(() => {
      const status = document.getElementById('status');
      const inside = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return r.left >= 0 && r.top >= 0 && r.right <= innerWidth && r.bottom <= innerHeight;
      };
      return {
        scroll: [document.scrollingElement.scrollWidth, document.scrollingElement.scrollHeight],
        screen: [innerWidth, innerHeight],
        statusLines: Math.round(status.getBoundingClientRect().height / parseFloat(getComputedStyle(status).lineHeight)),
        inside: ['canvas', 'pause', 'step', 'fullscreen', 'status', 'origin', 'totals', 'guide'].filter((id) => !inside(id)),
      };
    });
    assert.deepEqual(seen.scroll, seen.screen, `${name}: ${JSON.stringify(seen)}`);
    assert.ok(seen.statusLines <= 3, `${name}: ${JSON.stringify(seen)}`);
    assert.deepEqual(seen.inside, [], `${name}: off the screen`);
    await page.close();
  }
});

// Small phones upright and on their side, a tablet and a desktop window:
// every control (the buttons, the help's summary, the guide's link) lies
// inside the page's width and below its top, where a scroll reaches it, is
// the element found at its own centre (nothing covers it), and is at least
// 44 CSS pixels each way, for a finger.
test('every control is on the page, uncovered, and at least 44 px each way, on any screen', async () => {
  const cases = [
    { width: 320, height: 568, scale: 2, isMobile: true, hasTouch: true },
    { width: 360, height: 640, scale: 3, isMobile: true, hasTouch: true },
    { width: 480, height: 320, scale: 2, isMobile: true, hasTouch: true },
    { width: 768, height: 1024, scale: 2, isMobile: true, hasTouch: true },
    { width: 1280, height: 720, scale: 1 },
  ];
  for (const viewport of cases) {
    const name = `${viewport.width} x ${viewport.height}`;
    const { page } = await heldPage(34, viewport);
    await sleep(200);
    const controls = await page.evaluate(() => [...document.querySelectorAll('button, summary, a[href]')]
      .filter((element) => element.getClientRects().length > 0)
      .map((element) => {
        element.scrollIntoView({ block: 'center', inline: 'nearest' });
        const r = element.getBoundingClientRect();
        const found = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
        return {
          name: element.id || element.textContent.trim(),
          top: r.top + scrollY, left: r.left + scrollX, right: r.right + scrollX,
          width: r.width, height: r.height,
          uncovered: found !== null && (found === element || element.contains(found)),
          pageWidth: document.documentElement.clientWidth,
        };
      }));
    assert.ok(controls.length >= 5, `${name}: ${JSON.stringify(controls)}`);
    for (const c of controls) {
      const seen = `${name}, ${c.name}: ${JSON.stringify(c)}`;
      assert.ok(c.top >= 0 && c.left >= 0 && c.right <= c.pageWidth, `off the page: ${seen}`);
      assert.ok(c.uncovered, `covered: ${seen}`);
      assert.ok(c.width >= 44 && c.height >= 44, `smaller than 44 px: ${seen}`);
    }
    await page.close();
  }
});

// Space and Enter on a focused control are that control's: the help's
// summary opens and closes, and the button presses once, and the page's own
// Space (pause) waits for focus elsewhere.
test('Space and Enter press the focused control, not the page', async () => {
  const { page } = await openPage(browser, server.url);
  await waitForTicks(page, 3);
  const paused = () => page.evaluate(() => ballsState().paused === 1);
  const helpOpen = () => page.$eval('#help', (element) => element.open);
  const cases = [
    { key: ' ', control: '#help summary', help: false, paused: false },
    { key: 'Enter', control: '#help summary', help: true, paused: false },
    { key: ' ', control: '#pause', help: true, paused: true },
    { key: 'Enter', control: '#pause', help: true, paused: false },
  ];
  for (const { key, control, help, paused: expected } of cases) {
    await page.focus(control);
    await page.keyboard.press(key);
    await sleep(100);
    assert.equal(await helpOpen(), help, `${JSON.stringify(key)} on ${control}: the help`);
    assert.equal(await paused(), expected, `${JSON.stringify(key)} on ${control}: paused`);
  }
  // Paused, Space on the focused Step button steps once and stays paused.
  await page.focus('#canvas');
  await page.keyboard.press(' ');
  await sleep(100);
  assert.equal(await paused(), true, 'Space on the canvas pauses');
  const before = await ticksOf(page);
  await page.focus('#step');
  await page.keyboard.press(' ');
  await sleep(100);
  assert.equal(await ticksOf(page), before + 1, 'Space on Step: one tick');
  assert.equal(await paused(), true, 'Space on Step: still paused');
  await page.close();
});
