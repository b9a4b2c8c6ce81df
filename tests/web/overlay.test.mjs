// The lab's overlay (web/lab_overlay.h), drawn by the page's renderer from
// the page's session, in both engines: each kind turned on by the lab's
// "Show" boxes or by the address (show=...), at a paused tick that the
// address opens, read back from the canvas. The arrows are checked against
// the world itself: a ball alone in the box moves in a straight line at its
// velocity, so an arrow of scale s (length per unit a tick) ends where the
// ball's centre is s ticks later. Run by CTest with the page's other tests
// (tests/web/CMakeLists.txt).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { serveSite, launchBrowser, openPage, decodePng } from './support.mjs';

let server, browser;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// The large ball alone, radius 4 (its mass is the radius cubed: 64), from
// (-45, -41, -43) at (1, 1, 1) a tick: free of the walls until tick 86.
const alone = 'sheet=0&grid=0&radius=4';
const largeMass = 4 ** 3;
const view = 'view=30,70';

// Each kind's colour as the renderer draws it (world_render_webgl.cpp):
// 1 for a full channel, 0 for an empty one. A pixel is of the colour when
// its full channels are 200 or more and its empty ones 80 or less, which no
// pixel of the scene is.
const colours = {
  velocity: [1, 1, 0],
  momentum: [1, 0, 1],
  exchanges: [1, 0, 0],
  centre: [0, 1, 1],
  paths: [0, 1, 0],
};
// The boxes of the lab's "Show", by the kinds' names in the address.
const kinds = ['velocity', 'momentum', 'exchanges', 'centre', 'paths'];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const stateOf = (page) => page.evaluate(() => window.ballsState());

async function open(address) {
  const { page, messages } = await openPage(browser, `${server.url}#${address}`, { width: 1000, height: 800 });
  await page.waitForFunction(() => window.ballsStats.firstFrame !== null && !ballsState().seeking);
  await sleep(300); // the frame after the reshape
  return { page, messages };
}

// The frame after the next two of the browser's, so that a redraw asked
// for has been drawn.
async function frameOf(page) {
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  return decodePng(await (await page.$('canvas')).screenshot({ type: 'png' }));
}

// The kinds named on (as the address names them: "velocity-all" for every
// ball's velocity), every other off, as a learner sets the boxes: each box
// and choice set, and the change that the lab hears.
async function show(page, ...names) {
  await page.evaluate((wanted, all) => {
    for (const kind of all) {
      document.getElementById(`show-${kind}`).checked = wanted.includes(kind) || wanted.includes(`${kind}-all`);
      const of = document.getElementById(`show-${kind}-of`);
      if (of) of.value = wanted.includes(`${kind}-all`) ? '-all' : '';
    }
    document.getElementById('show-velocity').dispatchEvent(new Event('change', { bubbles: true }));
  }, names, kinds);
}

// Another moment, opened as the address opens it: once the lab has heard
// the address change (its listener comes first), and the tick is there.
async function goTo(page, address) {
  await page.evaluate((hash) => new Promise((resolve) => {
    if (location.hash === `#${hash}`) return resolve(); // no change to hear
    addEventListener('hashchange', resolve, { once: true });
    location.hash = hash;
  }), address);
  await page.waitForFunction((n) => window.ballsStats.ticks === n && !ballsState().seeking, {},
    Number(address.match(/tick=(\d+)/)[1]));
}

// The pixels of a colour, as [x, y].
function pixelsOf(frame, colour) {
  const found = [];
  for (let p = 0; p < frame.width * frame.height; ++p) {
    if (colour.every((full, c) => (full ? frame.rgb[p * 3 + c] >= 200 : frame.rgb[p * 3 + c] <= 80))) {
      found.push([p % frame.width, Math.floor(p / frame.width)]);
    }
  }
  return found;
}

const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1]);
const channelGap = (frame, p, colour) => Math.max(...[0, 1, 2].map((c) => Math.abs(frame.rgb[p * 3 + c] - colour[c])));

// The ball's disc in `frame` and not in `other`, two frames of the same
// view with the ball alone elsewhere: the pixels that differ, and are
// farther from the background in this frame. Its centre, and its pixels.
function disc(frame, other) {
  const background = [0, 1, 2].map((c) => frame.rgb[c]); // the clear colour, in the corner
  const pixels = [];
  for (let p = 0; p < frame.width * frame.height; ++p) {
    if (channelGap(frame, p, [0, 1, 2].map((c) => other.rgb[p * 3 + c])) <= 8) continue;
    if (channelGap(frame, p, background) > channelGap(other, p, background)) pixels.push(p);
  }
  const centre = [0, 1].map((axis) =>
    pixels.reduce((sum, p) => sum + (axis ? Math.floor(p / frame.width) : p % frame.width), 0) / pixels.length);
  return { centre, pixels, background };
}

// The frames of the large ball at the ticks asked for, of a scene where it
// moves freely (alone by default), in one view, and its centre on the
// screen at each.
async function centres(page, ticks, scene = alone) {
  const frames = {};
  for (const tick of [...ticks, 80]) {
    await goTo(page, `${scene}&tick=${tick}&${view}`);
    frames[tick] = await frameOf(page);
  }
  return Object.fromEntries(ticks.map((tick) => [tick, { frame: frames[tick], ...disc(frames[tick], frames[80]) }]));
}

// How far p is from the line through a and b, in pixels, and how far along
// it from a, as a share of a to b.
function across(p, a, b) {
  const length = distance(a, b);
  return {
    off: Math.abs((p[0] - a[0]) * (b[1] - a[1]) - (p[1] - a[1]) * (b[0] - a[0])) / length,
    along: ((p[0] - a[0]) * (b[0] - a[0]) + (p[1] - a[1]) * (b[1] - a[1])) / length ** 2,
  };
}

test('each arrow ends where the ball alone is as many ticks later as its scale says', async () => {
  const { page, messages } = await open(`${alone}&tick=40&${view}`);
  const { velocityScale, momentumScale } = await stateOf(page);
  // A whole number of ticks each, so that the ball is drawn there.
  const cases = [
    { kinds: ['velocity-all'], colour: colours.velocity, ahead: velocityScale },
    { kinds: ['momentum-all'], colour: colours.momentum, ahead: momentumScale * largeMass },
    { kinds: ['centre'], colour: colours.centre, ahead: velocityScale }, // the ball is all the mass
  ];
  for (const { ahead } of cases) assert.ok(Number.isInteger(ahead) && ahead > 4 && 40 + ahead < 80, `${ahead} ticks ahead`);
  const at = await centres(page, [40, ...new Set(cases.map(({ ahead }) => 40 + ahead))]);
  assert.ok(distance(at[40].centre, at[40 + velocityScale].centre) > 40, 'the ball hardly moves on the screen');

  await goTo(page, `${alone}&tick=40&${view}`);
  for (const { kinds, colour, ahead } of cases) {
    assert.deepEqual(pixelsOf(await frameOf(page), colour), [], `${kinds}: off`);
    await show(page, ...kinds);
    const drawn = pixelsOf(await frameOf(page), colour);
    await show(page);
    assert.ok(drawn.length > 20, `${kinds}: ${drawn.length} pixels`);
    // Its tip, the pixel farthest from the ball's centre, on the centre
    // `ahead` ticks later; and every pixel of it near the line between the
    // two (the head is at most 1.5 units from it).
    const from = at[40].centre, to = at[40 + ahead].centre;
    const tip = drawn.reduce((best, p) => (distance(p, from) > distance(best, from) ? p : best));
    assert.ok(distance(tip, to) < 4, `${kinds}: the tip at ${tip}, the ball ${ahead} ticks later at ${to.map(Math.round)}`);
    const length = distance(from, to);
    for (const p of drawn) {
      const { off, along } = across(p, from, to);
      assert.ok(along * length > -12 && along * length < length + 4 && off < 12, `${kinds}: a pixel at ${p} off the arrow`);
    }
  }
  assert.deepEqual(messages, []);
  await page.close();
});

// The large ball and one medium ball (radius 2, mass 8) at rest at the
// centre, out of its way: the large ball's path is a straight line through
// its centres.
const mediumMass = 2 ** 3;
const withMedium = 'sheet=0&grid=1&radius=4&velocity=1,0,0';

// The session keeps the paths only while a path is shown: the address that
// shows one keeps them from its tick 0.
test("the path runs through the ball's centres of the ticks before, and nowhere else", async () => {
  const { page, messages } = await open(`${withMedium}&tick=40&${view}`);
  const at = await centres(page, [20, 40, 60], withMedium);
  const cases = [
    { show: '', selected: -1, drawn: false },
    { show: 'paths', selected: -1, drawn: false }, // the selected ball's, and none is
    { show: 'paths', selected: 0, drawn: true },
    { show: 'paths-all', selected: -1, drawn: true },
  ];
  for (const { show: shown, selected, drawn } of cases) {
    await page.evaluate((index) => Module._ballsSelect(index), selected);
    await goTo(page, `${withMedium}&tick=60&${view}${shown ? `&show=${shown}` : ''}`);
    const path = pixelsOf(await frameOf(page), colours.paths);
    const name = `show=${shown} with ball ${selected} selected`;
    if (!drawn) {
      assert.deepEqual(path, [], name);
      continue;
    }
    for (const tick of [20, 40]) {
      const near = Math.min(...path.map((p) => distance(p, at[tick].centre)));
      assert.ok(near < 3, `${name}: the path passes ${near.toFixed(1)} px from the centre at tick ${tick}`);
    }
    if (selected < 0) continue;
    // Ball 0's alone: on its line, from its start to where it is.
    for (const p of path) {
      const { off, along } = across(p, at[20].centre, at[60].centre);
      assert.ok(off < 3 && along > -0.6 && along < 1.05, `${name}: a pixel of the path at ${p}, ${off.toFixed(1)} px off its line`);
    }
  }
  // Shown from the tick shown on: turned on at tick 60, a path has no
  // length yet.
  await goTo(page, `${withMedium}&tick=60&${view}`);
  await show(page, 'paths-all');
  assert.deepEqual(pixelsOf(await frameOf(page), colours.paths), [], 'a path from before it was shown');
  assert.deepEqual(messages, []);
  await page.close();
});

// The renderer keeps the paths on the GPU and sends each frame only the
// ticks it lacks: stepped 330 times (past the 300 that a path holds, so
// that the ring wraps), drawn every few steps, the paths are the ones a
// page opened at that tick sends whole.
test('paths sent a few ticks at a time are the paths sent whole', async () => {
  const { page, messages } = await open('tick=0&show=paths-all');
  // S, as the page takes it from the keyboard, 1, 4 or 10 times a frame.
  await page.evaluate(async () => {
    const frame = () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    for (let tick = 0; tick < 330; await frame()) {
      const steps = [1, 4, 10][tick % 3];
      for (let i = 0; i < steps && tick < 330; ++i, ++tick) {
        document.body.dispatchEvent(new KeyboardEvent('keydown', { key: 's', bubbles: true }));
      }
    }
  });
  assert.equal(await page.evaluate(() => window.ballsStats.ticks), 330);
  const stepped = await frameOf(page);
  const { page: opened } = await open('tick=330&show=paths-all');
  const whole = await frameOf(opened);
  assert.ok(pixelsOf(whole, colours.paths).length > 1000, 'no paths drawn');
  assert.equal(stepped.rgb.compare(whole.rgb), 0);
  assert.deepEqual(messages, []);
  await opened.close();
  await page.close();
});

// A step back forgets the newest ticks of the paths, and after a reversal
// the ticks recorded again in their place are others: the GPU is sent
// them anew, so that the paths are the ones a restored WebGL context draws,
// which is sent every tick the ring holds.
test('paths stepped back and reversed are the paths sent whole', async () => {
  const { page, messages } = await open('tick=30&show=paths-all');
  const key = (key, shiftKey = false) => page.evaluate((k, shift) =>
    document.body.dispatchEvent(new KeyboardEvent('keydown', { key: k, shiftKey: shift, bubbles: true })), key, shiftKey);
  for (let i = 0; i < 3; ++i) await key('S', true); // back to tick 27
  await frameOf(page);
  await page.evaluate(() => { document.getElementById('study').open = true; });
  await page.waitForSelector('#study-reverse', { timeout: 20000 });
  await page.$eval('#study-reverse', (button) => button.click());
  for (let i = 0; i < 3; ++i) await key('s'); // ticks 28 to 30 again, the other way
  const state = await stateOf(page);
  assert.deepEqual([state.tick, state.reversed, state.reversedAt], [30, 1, 27]);
  const stepped = await frameOf(page);
  await page.evaluate(() => {
    window.loseContext = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
    window.loseContext.loseContext();
  });
  await page.waitForFunction(() => !document.getElementById('message').hidden);
  await page.evaluate(() => window.loseContext.restoreContext());
  await page.waitForFunction(() => document.getElementById('message').hidden);
  const whole = await frameOf(page);
  // Only the large ball has moved by tick 30.
  assert.ok(pixelsOf(whole, colours.paths).length > 100, 'no paths drawn');
  assert.equal(stepped.rgb.compare(whole.rgb), 0);
  assert.deepEqual(messages, []);
  await page.close();
});

// Both balls at rest, so that the centre's arrow has no length and its
// cross alone is drawn: on the screen, on the line between the two balls'
// centres, a ninth of the way from the large ball (the medium ball has 8
// of the 72 mass units), give or take what the perspective does to the
// shares of a line.
test('the centre of mass is where the masses put it', async () => {
  const still = withMedium.replace('velocity=1,0,0', 'velocity=0,0,0');
  const { page, messages } = await open(`${still}&tick=0&${view}`);
  const medium = disc(await frameOf(page), await (async () => {
    await goTo(page, `${alone}&tick=0&${view}`);
    return frameOf(page);
  })());
  const large = (await centres(page, [0]))[0].centre; // where it starts, alone
  await goTo(page, `${still}&tick=0&${view}`);
  await show(page, 'centre');
  const cross = pixelsOf(await frameOf(page), colours.centre);
  await show(page);
  assert.ok(cross.length > 10, `${cross.length} pixels of the centre`);
  const centre = [0, 1].map((axis) => cross.reduce((sum, p) => sum + p[axis], 0) / cross.length);
  const { off, along } = across(centre, large, medium.centre);
  const share = mediumMass / (largeMass + mediumMass);
  assert.ok(off < 3 && Math.abs(along - share) < 0.04,
    `the centre ${off.toFixed(1)} px off the line between the balls, ${along.toFixed(3)} of the way along it`);
  assert.deepEqual(messages, []);
  await page.close();
});

// The twin of the ball alone with its x velocity moved 2^52 units in its
// last place, from 1 to 2: at tick 40 the twin's ball is where the ball of
// velocity=2,1,1 is, and shows there faintly while the twin runs.
test("the twin's balls show as faint ghosts where the twin has them", async () => {
  const { page, messages } = await open(`${alone}&velocity=2,1,1&tick=40&${view}`);
  const twinBall = (await centres(page, [40], `${alone}&velocity=2,1,1`))[40];
  await goTo(page, `${alone}&tick=40&${view}`);
  const { pixels, background, frame: ball } = twinBall;
  const share = (frame) => pixels.reduce((sum, p) => sum + channelGap(frame, p, background), 0) /
    pixels.reduce((sum, p) => sum + channelGap(ball, p, background), 0);
  const off = share(await frameOf(page));
  // The Study's twin, started and stopped from its button (clicked where
  // it is: the view stays in sight, as Firefox draws a canvas out of sight
  // only once it is back), then the address's view again, since the twin
  // starts the scene again and runs to the tick shown, the view turning.
  await page.evaluate(() => { document.getElementById('study').open = true; });
  await page.waitForSelector('#study-twin', { timeout: 20000 });
  await page.$eval('#study-twin-units', (input) => { input.value = String(2 ** 52); });
  await page.$eval('#study-twin', (button) => button.click());
  await page.waitForFunction(() => ballsState().twinOn === 1 && !ballsState().seeking && ballsState().tick === 40, { timeout: 20000 });
  await goTo(page, `${alone}&tick=40&${view}`);
  assert.equal((await stateOf(page)).twinOn, 1);
  const on = share(await frameOf(page));
  await page.$eval('#study-twin', (button) => button.click()); // stopped: no ghosts
  await page.waitForFunction(() => ballsState().twinOn === 0, { timeout: 20000 });
  const stopped = share(await frameOf(page));
  assert.ok(off < 0.05 && stopped < 0.05, `without the twin, ${off.toFixed(3)} and ${stopped.toFixed(3)} of the ball there`);
  assert.ok(on > 0.2 && on < 0.5, `the ghost: ${on.toFixed(3)} of the ball`);
  assert.deepEqual(messages, []);
  await page.close();
});

// The ticks of the demo's scene with exchanges, as balls-sim --collisions
// prints them (BALLS_SIM).
const exchangeTicks = (ticks) => execFileSync(process.env.BALLS_SIM, ['--ticks', String(ticks), '--collisions'],
  { encoding: 'utf8' }).trim().split('\n').slice(1).map((line) => Number(line.split(',')[0]));

// The demo's scene at tick 34, when balls 0 and 1, then 1 and 10 exchange,
// and at tick 33, when none do; and running, when no tick is one to look at.
test("a paused tick's exchanges show their changes in momentum, and a tick without shows none", async () => {
  const ticks = exchangeTicks(34);
  assert.ok(ticks.includes(34) && !ticks.includes(33), `exchanges at ticks ${ticks}`);
  const { page, messages } = await open('tick=34');
  const cases = [
    { tick: 34, show: 'exchanges', drawn: true },
    { tick: 34, show: 'velocity-all,momentum-all,centre,paths-all', drawn: false },
    { tick: 33, show: 'exchanges', drawn: false },
  ];
  for (const { tick, show: shown, drawn } of cases) {
    await goTo(page, `tick=${tick}&show=${shown}`);
    const found = pixelsOf(await frameOf(page), colours.exchanges).length;
    assert.ok(drawn ? found > 10 : found === 0, `tick ${tick}, ${shown}: ${found} pixels of the exchanges' colour`);
  }
  assert.deepEqual(messages, []);
  await page.close();
});

test("a selected ball's arrows are its own, and every ball's are more", async () => {
  const { page, messages } = await open('tick=100');
  for (const kind of ['velocity', 'momentum']) {
    const count = async (selected, ...names) => {
      await page.evaluate((index) => Module._ballsSelect(index), selected);
      await show(page, ...names);
      return pixelsOf(await frameOf(page), colours[kind]).length;
    };
    const none = await count(-1, kind);
    const one = await count(0, kind);
    const all = await count(-1, `${kind}-all`);
    assert.equal(none, 0, `${kind} with no ball selected`);
    assert.ok(one > 10 && all > one + 10, `${kind}: ${one} pixels for ball 0, ${all} for all`);
  }
  assert.deepEqual(messages, []);
  await page.close();
});

// With every kind off again, the frame is the page's own, to the byte: the
// overlay leaves nothing of the GL state behind.
test('with every kind off, the frame is the one drawn without the overlay', async () => {
  const { page, messages } = await open('tick=100');
  const before = await frameOf(page);
  await page.evaluate(() => Module._ballsSelect(0));
  await show(page, ...kinds.map((kind) => `${kind}-all`));
  await page.keyboard.press('s'); // a path of two ticks, and the tick's exchanges
  const all = await frameOf(page);
  assert.ok(all.rgb.compare(before.rgb) !== 0, 'the overlay drew nothing');
  await goTo(page, 'tick=100');
  await page.evaluate(() => Module._ballsSelect(-1));
  assert.equal((await stateOf(page)).overlay, 0);
  const after = await frameOf(page);
  assert.equal(after.rgb.compare(before.rgb), 0);
  assert.deepEqual(messages, []);
  await page.close();
});

// The boxes, the address and the overlay agree: an address that shows
// kinds ticks their boxes and draws them, with their scales beside the
// view in the module's numbers; a box unticked (from the keyboard) drops
// its kind from the address and the view; a kind the page doesn't know is
// named in the notice and ignored.
test('the boxes drive the overlay and the address, and the address the boxes', async () => {
  const { page, messages } = await open('tick=40&show=velocity-all,centre');
  const boxes = () => page.evaluate((all) => all.map((kind) => {
    const of = document.getElementById(`show-${kind}-of`);
    return `${kind}:${document.getElementById(`show-${kind}`).checked}${of ? `:${of.value || 'selected'}` : ''}`;
  }), kinds);
  assert.deepEqual(await boxes(), ['velocity:true:-all', 'momentum:false:selected', 'exchanges:false', 'centre:true', 'paths:false:selected']);
  const state = await stateOf(page);
  assert.equal(state.overlay, 2 | 32);
  const scale = await page.$eval('#lab-scale', (p) => (p.hidden ? null : p.textContent));
  for (const words of [`1 unit a tick = ${state.velocityScale} units of length`, 'Velocity', 'Centre of mass']) {
    assert.ok(scale?.includes(words), `the scale says “${scale}”, not “${words}”`);
  }
  assert.ok(!scale.includes('Momentum'), scale);
  let frame = await frameOf(page);
  assert.ok(pixelsOf(frame, colours.velocity).length > 100 && pixelsOf(frame, colours.centre).length > 10, 'not drawn');

  // Unticked from the keyboard: Space on the focused box.
  await page.focus('#show-velocity');
  await page.keyboard.press(' ');
  assert.equal(await page.evaluate(() => location.hash), '#tick=40&show=centre');
  frame = await frameOf(page);
  assert.equal(pixelsOf(frame, colours.velocity).length, 0);
  assert.ok(!(await page.$eval('#lab-scale', (p) => p.textContent)).includes('Velocity'));
  // Every ball's momentum, chosen from the keyboard, and ticked.
  await page.focus('#show-momentum-of');
  await page.keyboard.press('ArrowDown');
  await page.focus('#show-momentum');
  await page.keyboard.press(' ');
  assert.equal(await page.evaluate(() => location.hash), '#tick=40&show=momentum-all,centre');
  assert.ok((await page.$eval('#lab-scale', (p) => p.textContent)).includes(`1 mass × unit a tick = ${state.momentumScale} units of length`));
  assert.ok(pixelsOf(await frameOf(page), colours.momentum).length > 100, 'every ball’s momentum not drawn');
  await page.click('#show-momentum');
  await page.click('#show-centre');
  assert.equal(await page.evaluate(() => location.hash), '#tick=40');
  assert.equal(await page.$eval('#lab-scale', (p) => p.hidden), true);
  assert.equal((await stateOf(page)).overlay, 0);

  await goTo(page, 'tick=41&show=sparkles,paths');
  const notice = await page.$eval('#lab-notice', (p) => (p.hidden ? '' : p.textContent));
  assert.ok(notice.includes('show=sparkles,paths') && notice.includes("not 'sparkles'"), notice);
  assert.deepEqual(await boxes(), ['velocity:false:selected', 'momentum:false:selected', 'exchanges:false', 'centre:false', 'paths:false:selected']);
  assert.equal((await stateOf(page)).overlay, 0);
  assert.deepEqual(messages, []);
  await page.close();
});
