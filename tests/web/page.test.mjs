// The page in a real browser: Debian's headless Chromium, driven by
// puppeteer-core, the site served from 127.0.0.1. Run by scripts/web-test,
// which builds the site, the native balls-sim (BALLS_SIM) and the desktop
// renderer's frame tool (DESKTOP_FRAME), and gives them an X server.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { serveSite, launchBrowser, openPage, decodePng, decodePpm } from './support.mjs';

let server, browser;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

const nativeHash = (ticks) =>
  execFileSync(process.env.BALLS_SIM, ['--ticks', String(ticks), '--hash'], { encoding: 'utf8' }).trim();

const desktopFrame = (ticks, kind) =>
  decodePpm(execFileSync(process.env.DESKTOP_FRAME, [String(ticks), kind], { maxBuffer: 1 << 24 }));

const statusOf = (page) => page.$eval('#status', (element) => element.textContent);

const waitForTicks = (page, ticks) =>
  page.waitForFunction((n) => window.ballsStats.ticks >= n, { timeout: 20000 }, ticks);

const angles = (page) => page.evaluate(() => [Module._ballsAngleX(), Module._ballsAngleY()]);

test('the page loads with no console message, and the ticks advance', async () => {
  const { page, messages } = await openPage(browser, server.url);
  await waitForTicks(page, 5);
  const first = await page.evaluate(() => window.ballsStats.ticks);
  await waitForTicks(page, first + 5);
  assert.match(await statusOf(page), /^tick \d+ · view \d+\.\d\d°, \d+\.\d\d° · state [0-9a-f]{16}$/);
  assert.deepEqual(messages, []);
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

// onMotion's table, through real pointer events on the canvas: the first
// event only records; (200, 100) to (210, 95) turns by +10 about y and -5
// about x; a new drag starts by turning through the whole jump.
test('pointer drags turn the view as the desktop program does', async () => {
  const { page } = await openPage(browser, `${server.url}?hold=0`);
  await page.waitForFunction(() => window.ballsStats.firstFrame !== null);
  const box = await (await page.$('canvas')).boundingBox();
  const at = (x, y) => page.mouse.move(box.x + x, box.y + y);
  const [x0, y0] = await angles(page);

  await at(199, 100);
  await page.mouse.down();
  await at(200, 100); // the first event with the button held: recorded only
  assert.deepEqual(await angles(page), [x0, y0]);
  await at(210, 95);
  assert.deepEqual(await angles(page), [x0 - 5, y0 + 10]);
  await page.mouse.up();

  await at(100, 95); // no button: no event reaches the program
  await page.mouse.down();
  await at(101, 95); // the new drag's first event: the whole jump from 210
  assert.deepEqual(await angles(page), [x0 - 5, y0 + 10 - 109]);
  await page.mouse.up();
  await page.close();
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
    await page.waitForFunction((w) => Module._ballsViewWidth() === w, { timeout: 5000 }, size[0]);
    const seen = await page.evaluate(() => {
      const canvas = document.getElementById('canvas');
      const gl = canvas.getContext('webgl');
      const program = gl.getParameter(gl.CURRENT_PROGRAM);
      return {
        buffer: [canvas.width, canvas.height],
        world: [Module._ballsViewWidth(), Module._ballsViewHeight()],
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

// The browser's frame of the starting scene held at tick 100 against the
// desktop renderer's frame of the same state on this machine's Mesa,
// leaving out the cube's edges, which WebGL cannot smooth as the desktop
// does (the page multisamples them instead). See the README for the figures
// and why these limits.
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
  const background = [51, 128, 191];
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
