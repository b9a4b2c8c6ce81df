// The page in a real browser, headless Chromium or Firefox ESR (as
// BALLS_BROWSER says), driven by puppeteer-core, the site served from
// 127.0.0.1. Run by CTest, once in each engine (tests/web/CMakeLists.txt),
// which builds the site, the native balls-sim (BALLS_SIM) and the desktop
// renderer's frame tool (DESKTOP_FRAME), and gives them an X server.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { serveSite, launchBrowser, openPage, decodePng, decodePpm, repository, site, nativeHash } from './support.mjs';

let server, browser;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

const desktopFrame = (ticks, kind) =>
  decodePpm(execFileSync(process.env.DESKTOP_FRAME, [String(ticks), kind], { maxBuffer: 1 << 24 }));

const statusOf = (page) => page.$eval('#status', (element) => element.textContent);

const waitForTicks = (page, ticks) =>
  page.waitForFunction((n) => window.ballsStats.ticks >= n, { timeout: 20000 }, ticks);

const angles = (page) => page.evaluate(() => [ballsState().angleX, ballsState().angleY]);

const ticksOf = (page) => page.evaluate(() => window.ballsStats.ticks);

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The message over the canvas: its kind ("" when there is none) and text.
const messageOf = (page) =>
  page.$eval('#message', (element) => ({ kind: element.hidden ? '' : element.dataset.kind, text: element.textContent }));

async function waitForMessage(page, kind) {
  try {
    await page.waitForFunction((k) => {
      const element = document.getElementById('message');
      return (element.hidden ? '' : element.dataset.kind) === k;
    }, { timeout: 20000 }, kind);
  } catch (error) {
    throw new Error(`no message of kind "${kind}" in 20 s; the page shows ${JSON.stringify(await messageOf(page))}`,
      { cause: error });
  }
}

const frameOf = async (page) => decodePng(await (await page.$('canvas')).screenshot({ type: 'png' }));

// The largest difference of any channel of any pixel of two frames.
function largestDifference(a, b) {
  assert.deepEqual([a.width, a.height], [b.width, b.height]);
  let largest = 0;
  for (let i = 0; i < a.rgb.length; ++i) largest = Math.max(largest, Math.abs(a.rgb[i] - b.rgb[i]));
  return largest;
}

test('the page loads with its icon and no console message, and the ticks advance', async () => {
  const { page, messages } = await openPage(browser, server.url);
  await waitForTicks(page, 5);
  const first = await ticksOf(page);
  await waitForTicks(page, first + 5);
  assert.match(await statusOf(page), /^tick \d+ · view \d+\.\d\d°, \d+\.\d\d° · state [0-9a-f]{16}$/);
  assert.deepEqual(await messageOf(page), { kind: '', text: '' });
  const icon = await page.evaluate(async () => {
    const response = await fetch(document.querySelector('link[rel=icon]').href);
    return [response.headers.get('Content-Type'), Array.from(new Uint8Array(await response.arrayBuffer()))];
  });
  assert.deepEqual(icon, ['image/png', Array.from(readFileSync(path.join(repository, 'data/icons/balls-32.png')))]);
  assert.deepEqual(messages, []);
  await page.close();
});

// Each way the page can't run: a short message over the canvas, no tick,
// and no uncaught error. The browser's own console lines (a missing file's
// 404) may stay.
test('a page that cannot run says why', async () => {
  const noWebGL = await launchBrowser({ webgl: false });
  const incomplete = await serveSite({ missing: ['balls.wasm'] });
  const cases = [
    { name: 'no WebGL', browser: noWebGL, url: server.url, says: /needs WebGL/ },
    { name: 'opened from a file', browser, url: pathToFileURL(path.join(site, 'index.html')).href,
      says: /can’t run from a file.*scripts\/web.*static server/ },
    { name: 'no balls.wasm', browser, url: incomplete.url, says: /failed to load: .*balls\.wasm: 404/ },
  ];
  try {
    for (const { name, browser: where, url, says } of cases) {
      const { page, messages } = await openPage(where, url);
      await waitForMessage(page, 'failure');
      const { text } = await messageOf(page);
      assert.match(text, says, name);
      assert.equal(await statusOf(page), '', name);
      assert.equal(await ticksOf(page), 0, name);
      assert.deepEqual(messages.filter((line) => line.startsWith('pageerror')), [], name);
      await page.close();
    }
  } finally {
    await noWebGL.close();
    incomplete.close();
  }
});

// The context lost and given back, through WebGL's own extension: the page
// says so meanwhile, the world ticks on, and the restored context draws the
// very frame that a page held at the same tick draws.
test('a lost WebGL context is explained, and a restored one draws the same world', async () => {
  const { page, messages } = await openPage(browser, server.url);
  await waitForTicks(page, 3);
  await page.evaluate(() => {
    window.loseContext = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  await waitForMessage(page, 'lost');
  const lostAt = await ticksOf(page);
  await waitForTicks(page, lostAt + 5);
  await page.evaluate(() => window.loseContext.restoreContext());
  await waitForMessage(page, '');
  await waitForTicks(page, (await ticksOf(page)) + 2);
  await page.keyboard.press(' '); // pause, to hold the frame
  await sleep(300);
  const [, tick, hash] = (await statusOf(page)).match(/^tick (\d+) .* state ([0-9a-f]{16})$/);
  assert.equal(Number(tick), await ticksOf(page));
  assert.equal(hash, nativeHash(Number(tick)));
  const restored = await frameOf(page);

  const { page: heldPage } = await openPage(browser, `${server.url}?hold=${tick}`);
  await heldPage.waitForFunction(() => window.ballsStats.firstFrame !== null);
  await sleep(300); // the frame after the reshape
  assert.equal(largestDifference(restored, await frameOf(heldPage)), 0);
  assert.deepEqual(messages, []);
  await heldPage.close();
  await page.close();
});

test("the status line's hash is balls-sim --hash's after the same tick", async () => {
  const { page } = await openPage(browser, server.url);
  await waitForTicks(page, 30);
  const [, tick, hash] = (await statusOf(page)).match(/^tick (\d+) .* state ([0-9a-f]{16})$/);
  assert.ok(Number(tick) >= 30);
  assert.equal(hash, nativeHash(Number(tick)), `at tick ${tick}`);
  await page.close();
});

test('a page held at a tick shows that tick and its state', async () => {
  const { page } = await openPage(browser, `${server.url}?hold=1234`);
  await page.waitForFunction(() => window.ballsStats.firstFrame !== null);
  const status = await statusOf(page);
  assert.match(status, /^tick 1234 · /);
  assert.ok(status.endsWith(`state ${nativeHash(1234)}`), status);
  await page.close();
});

// onMotion's table, through real pointer events on the canvas, in CSS
// pixels on any screen: the first event only records; (200, 100) to
// (210, 95) turns by +10 about y and -5 about x; a new drag starts by turning
// through the whole jump, then a long one turns by its length. The same
// with the right button, whose context menu the page keeps away, and with
// a finger on a touch screen, where the page logs nothing.
test('pointer drags turn the view as the desktop program does, one degree per CSS pixel', async () => {
  const cases = [
    { name: 'mouse, density 1', scale: 1, button: 'left' },
    { name: 'mouse, density 2', scale: 2, button: 'left' },
    { name: 'right button', scale: 1, button: 'right' },
    { name: 'touch, density 3', scale: 3, touch: true },
  ];
  for (const { name, scale, button, touch } of cases) {
    const { page, messages } = await openPage(browser, `${server.url}?hold=0`,
      { scale, ...(touch ? { isMobile: true, hasTouch: true } : {}) });
    await page.waitForFunction(() => window.ballsStats.firstFrame !== null);
    // Counted after the page's own listener, since a touch's events may
    // reach the page after the touch call returns.
    await page.evaluate(() => {
      window.moves = 0;
      document.getElementById('canvas').addEventListener('pointermove', (event) => {
        if (event.buttons !== 0) window.moves += 1;
      });
      document.addEventListener('contextmenu', (event) => {
        window.menuShown = !event.defaultPrevented;
      });
    });
    let moves = 0;
    const handled = () => page.waitForFunction((n) => window.moves >= n, { timeout: 5000 }, ++moves);
    const box = await (await page.$('canvas')).boundingBox();
    const x = (cssX) => box.x + cssX, y = (cssY) => box.y + cssY;
    const pointer = touch ? {
      down: (cx, cy) => page.touchscreen.touchStart(x(cx), y(cy)),
      move: (cx, cy) => page.touchscreen.touchMove(x(cx), y(cy)).then(handled),
      up: () => page.touchscreen.touchEnd(),
    } : {
      down: async (cx, cy) => {
        await page.mouse.move(x(cx), y(cy)); // no button: no event reaches the program
        await page.mouse.down({ button });
      },
      move: (cx, cy) => page.mouse.move(x(cx), y(cy)).then(handled),
      up: () => page.mouse.up({ button }),
    };
    const [x0, y0] = await angles(page);

    await pointer.down(199, 100);
    await pointer.move(200, 100); // the first event with the button held: recorded only
    assert.deepEqual(await angles(page), [x0, y0], name);
    await pointer.move(210, 95);
    assert.deepEqual(await angles(page), [x0 - 5, y0 + 10], name);
    await pointer.up();

    await pointer.down(100, 95);
    await pointer.move(101, 95); // the new drag's first event: the whole jump from 210
    assert.deepEqual(await angles(page), [x0 - 5, y0 + 10 - 109], name);
    for (let step = 1; step <= 20; ++step) await pointer.move(101 + 5 * step, 95); // a long drag
    assert.deepEqual(await angles(page), [x0 - 5, y0 + 10 - 109 + 100], name);
    await pointer.up();
    assert.notEqual(await page.evaluate(() => window.menuShown), true, name);
    assert.deepEqual(messages, [], name);
    await page.close();
  }
});

// One page, its viewport resized as a user would: narrower than the canvas,
// then back on a screen of twice the pixel density.
test('the canvas draws at device pixels, and reshape follows its size', async () => {
  const cases = [
    { viewport: { width: 1000, height: 800, deviceScaleFactor: 1 }, size: [800, 600] },
    { viewport: { width: 516, height: 800, deviceScaleFactor: 1 }, size: [500, 375] },
    { viewport: { width: 1000, height: 800, deviceScaleFactor: 2 }, size: [1600, 1200] },
  ];
  const { page } = await openPage(browser, `${server.url}?hold=0`);
  await page.waitForFunction(() => window.ballsStats.firstFrame !== null);
  for (const { viewport, size } of cases) {
    await page.setViewport(viewport);
    await page.waitForFunction((w) => ballsState().viewWidth === w, { timeout: 5000 }, size[0]);
    const seen = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const gl = canvas.getContext('webgl');
      const program = gl.getParameter(gl.CURRENT_PROGRAM);
      return {
        buffer: [canvas.width, canvas.height],
        world: [ballsState().viewWidth, ballsState().viewHeight],
        viewport: Array.from(gl.getParameter(gl.VIEWPORT)),
        projection: Array.from(gl.getUniform(program, gl.getUniformLocation(program, 'projection'))),
      };
    });
    assert.deepEqual(seen.buffer, size);
    assert.deepEqual(seen.world, size);
    assert.deepEqual(seen.viewport, [0, 0, ...size]);
    // glFrustum(left, right, -50, 50, 300, 500), right = 50 * width / height
    // in integers: its first element is 2 * 300 / (right - left).
    const right = Math.trunc((50 * size[0]) / size[1]);
    assert.equal(seen.projection[0], Math.fround(600 / (2 * right)), JSON.stringify(viewport));
  }
  await page.close();
});

// Screens people have, in CSS pixels: a phone on its side, the same phone
// upright, a desktop window. The canvas keeps 4:3 and fits inside the
// visible viewport with the status line, and its drawing buffer and the
// world's size are its size in device pixels.
test('the canvas and the status line fit the visible viewport on any screen', async () => {
  const cases = [
    { name: 'phone, landscape', width: 844, height: 390, scale: 3, isMobile: true, hasTouch: true },
    { name: 'phone, portrait', width: 390, height: 844, scale: 3, isMobile: true, hasTouch: true },
    { name: 'desktop', width: 1280, height: 720, scale: 1 },
  ];
  for (const { name, ...viewport } of cases) {
    const { page } = await openPage(browser, `${server.url}?hold=0`, viewport);
    await page.waitForFunction(() => window.ballsStats.firstFrame !== null);
    const seen = await page.evaluate(() => {
      const rectangle = (id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return { left: r.left, top: r.top, right: r.right, bottom: r.bottom };
      };
      const canvas = document.getElementById('canvas');
      return {
        visible: { width: visualViewport.width, height: visualViewport.height },
        canvas: rectangle('canvas'),
        status: rectangle('status'),
        buffer: [canvas.width, canvas.height],
        expected: [canvas.clientWidth, canvas.clientHeight].map((n) => Math.round(n * devicePixelRatio)),
        world: [ballsState().viewWidth, ballsState().viewHeight],
      };
    });
    const inside = (r) => r.left >= 0 && r.top >= 0 && r.right <= seen.visible.width && r.bottom <= seen.visible.height;
    assert.ok(inside(seen.canvas) && inside(seen.status), `${name}: ${JSON.stringify(seen)}`);
    const { left, top, right, bottom } = seen.canvas;
    assert.ok(Math.abs((right - left) * 3 - (bottom - top) * 4) < 4, `${name}: not 4:3: ${JSON.stringify(seen.canvas)}`);
    // Not shrunk for nothing: it meets the viewport's width or height, or
    // is at its largest.
    const room = Math.min(seen.visible.width - 16, 800);
    assert.ok(right - left > room - 210 || bottom - top > seen.visible.height - 110, `${name}: ${JSON.stringify(seen)}`);
    assert.deepEqual(seen.buffer, seen.expected, name);
    assert.deepEqual(seen.world, seen.expected, name);
    await page.close();
  }
});

// Paused with the space bar: no tick, the state balls-sim gives at the
// shown tick; a drag turns the view and draws it, still with no tick.
// Resumed with the button: the ticks go on from there.
test('pause holds the tick, a drag while paused is drawn, and resume goes on', async () => {
  const { page, messages } = await openPage(browser, server.url);
  await waitForTicks(page, 5);
  await page.keyboard.press(' ');
  const pausedAt = await ticksOf(page);
  const status = await statusOf(page);
  await sleep(400); // ten ticks' time
  assert.equal(await ticksOf(page), pausedAt);
  assert.equal(await statusOf(page), status);
  assert.ok(status.endsWith(`state ${nativeHash(pausedAt)}`), status);

  await page.click('#pause');
  await waitForTicks(page, pausedAt + 5);
  await page.keyboard.press(' ');
  const tick = await ticksOf(page);
  assert.ok((await statusOf(page)).endsWith(`state ${nativeHash(tick)}`));

  const before = await frameOf(page);
  const [x0, y0] = await angles(page);
  const box = await (await page.$('canvas')).boundingBox();
  await page.mouse.move(box.x + 300, box.y + 200);
  await page.mouse.down();
  await page.mouse.move(box.x + 301, box.y + 200);
  await page.mouse.move(box.x + 341, box.y + 200);
  await page.mouse.up();
  await sleep(100);
  const y1 = Math.fround(y0 + 40); // as the world turns, in single precision
  assert.deepEqual(await angles(page), [x0, y1]);
  assert.match(await statusOf(page), new RegExp(`^tick ${tick} · view ${x0.toFixed(2)}°, ${y1.toFixed(2)}° · `));
  assert.ok(largestDifference(before, await frameOf(page)) > 64, 'the turned view is not drawn');
  assert.equal(await ticksOf(page), tick);
  assert.deepEqual(messages, []);
  await page.close();
});

// The system asks for reduced motion: the page starts paused and says so,
// until the space bar starts it.
test('with reduced motion asked for, the page starts paused and says so', async () => {
  const calm = await launchBrowser({ reducedMotion: true });
  try {
    const { page, messages } = await openPage(calm, server.url);
    await waitForMessage(page, 'paused');
    assert.match((await messageOf(page)).text, /reduced motion/);
    await sleep(400);
    assert.equal(await ticksOf(page), 0);
    assert.match(await statusOf(page), /^tick 0 · /);
    await page.keyboard.press(' ');
    await waitForTicks(page, 3);
    assert.deepEqual(await messageOf(page), { kind: '', text: '' });
    assert.deepEqual(messages, []);
  } finally {
    await calm.close();
  }
});

// In with the button, out with the F key: the canvas fills the screen and
// the world is reshaped to it in device pixels, then back as it was.
test('full screen fills the screen with the canvas, through the same reshape', async () => {
  const { page, messages } = await openPage(browser, `${server.url}?hold=0`);
  await page.waitForFunction(() => window.ballsStats.firstFrame !== null);
  const size = () => page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    return {
      full: document.fullscreenElement !== null,
      css: [canvas.clientWidth, canvas.clientHeight],
      world: [ballsState().viewWidth, ballsState().viewHeight],
      screen: [innerWidth, innerHeight],
    };
  });
  const windowed = await size();
  await page.click('#fullscreen');
  await page.waitForFunction(() => document.fullscreenElement !== null && ballsState().viewWidth === innerWidth);
  const full = await size();
  assert.deepEqual(full.css, full.screen);
  assert.deepEqual(full.world, full.screen);
  assert.notDeepEqual(full.world, windowed.world);
  await page.keyboard.press('f');
  await page.waitForFunction((w) => document.fullscreenElement === null && ballsState().viewWidth === w, {}, windowed.world[0]);
  assert.deepEqual(await size(), windowed);
  assert.deepEqual(messages, []);
  await page.close();
});

// The browser's frame of the starting scene held at tick 100 against the
// desktop renderer's frame of the same state on this machine's Mesa,
// leaving out the cube's edges, which WebGL cannot smooth as the desktop
// does (the page multisamples them instead). See docs/web.md for the
// figures and why these limits.
test("the browser's frame matches the desktop renderer's", async () => {
  const ticks = 100;
  const { page } = await openPage(browser, `${server.url}?hold=${ticks}`);
  await page.waitForFunction(() => window.ballsStats.firstFrame !== null);
  await new Promise((resolve) => setTimeout(resolve, 300)); // the frame after the reshape
  const canvas = await page.$('canvas');
  const browserFrame = decodePng(await canvas.screenshot({ type: 'png' }));
  const desktop = desktopFrame(ticks, 'scene');
  const cube = desktopFrame(ticks, 'cube');
  assert.deepEqual([browserFrame.width, browserFrame.height], [desktop.width, desktop.height]);

  const { width, height } = desktop;
  // The clear colour, as the cube's frame has it in its corner, away from
  // the cube.
  const background = [0, 1, 2].map((c) => cube.rgb[c]);
  const onEdge = new Uint8Array(width * height);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const i = (y * width + x) * 3;
      const differs = [0, 1, 2].some((c) => Math.abs(cube.rgb[i + c] - background[c]) > 2);
      if (!differs) continue;
      for (let dy = -2; dy <= 2; ++dy) {
        for (let dx = -2; dx <= 2; ++dx) {
          const xx = x + dx, yy = y + dy;
          if (xx >= 0 && yy >= 0 && xx < width && yy < height) onEdge[yy * width + xx] = 1;
        }
      }
    }
  }
  let compared = 0, off = 0, far = 0, sum = 0;
  for (let p = 0; p < width * height; ++p) {
    if (onEdge[p]) continue;
    compared += 1;
    let d = 0;
    for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(browserFrame.rgb[p * 3 + c] - desktop.rgb[p * 3 + c]));
    sum += d;
    if (d > 8) off += 1;
    if (d > 64) far += 1;
  }
  const report = `${off} of ${compared} pixels off by more than 8 levels, ${far} by more than 64, ` +
    `mean difference ${(sum / compared).toFixed(3)}`;
  console.log(`frame at tick ${ticks}: ${report}`);
  assert.ok(off / compared < 0.01, report);
  assert.ok(far / compared < 0.004, report);
  assert.ok(sum / compared < 0.5, report);
  await page.close();
});
