// The page as a lab, in the same browser as page.test.mjs (BALLS_BROWSER):
// the address that opens a moment, the panel of the scene's keys, Reset,
// the selected ball and its mark, the tick's exchanges, the speed, the
// graphs and what a screen reader hears, each checked against the native
// balls-sim (BALLS_SIM) for the same scene and tick.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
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

const sim = (...args) => execFileSync(process.env.BALLS_SIM, args, { encoding: 'utf8', maxBuffer: 1 << 28 });
const sceneArgs = (scene) => (scene ? ['--scene', scene] : []);
const simHash = (scene, ticks) => sim(...sceneArgs(scene), '--ticks', String(ticks), '--hash').trim();
// balls-sim's CSV rows of the balls at that tick, each split at its commas.
const simBalls = (scene, ticks) =>
  sim(...sceneArgs(scene), '--ticks', String(ticks)).trim().split('\n').slice(1)
    .map((row) => row.split(',')).filter((row) => row[0] === String(ticks));
const simExchanges = (scene, ticks) =>
  sim(...sceneArgs(scene), '--ticks', String(ticks), '--collisions').trim().split('\n').slice(1)
    .filter((row) => row.startsWith(`${ticks},`));

// The totals of kinetic energy and momentum [energy, px, py, pz] after each
// tick from 0 to ticks, summed as the world sums them
// (world/motion_totals.cpp), from balls-sim's balls.
function simTotalsEach(scene, ticks) {
  const rows = sim(...sceneArgs(scene), '--ticks', String(ticks), '--every', '1').trim().split('\n').slice(1);
  const equal = /mass=equal/.test(scene);
  const totals = Array.from({ length: ticks + 1 }, () => [0, 0, 0, 0]);
  for (const [tick, , radius, , , , , ...velocity] of rows.map((row) => row.split(','))) {
    const mass = equal ? 1 : Number(radius) ** 3;
    const [vx, vy, vz] = velocity.map(Number);
    const t = totals[Number(tick)];
    t[0] += 0.5 * mass * ((vx * vx + vy * vy) + vz * vz);
    t[1] += vx * mass;
    t[2] += vy * mass;
    t[3] += vz * mass;
  }
  return totals;
}
const simTotals = (scene, tick) => simTotalsEach(scene, tick)[tick];

const textOf = (page, id) => page.$eval(`#${id}`, (element) => element.textContent);
const ticksOf = (page) => page.evaluate(() => window.ballsStats.ticks);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const waitForTicks = (page, ticks) =>
  page.waitForFunction((n) => window.ballsStats.ticks >= n, { timeout: 20000 }, ticks);
const statusParts = async (page) => {
  const [, tick, hash] = (await textOf(page, 'status')).match(/^tick (\d+) · .* · state ([0-9a-f]{16})$/);
  return { tick: Number(tick), hash };
};
const frameOf = async (page) => decodePng(await (await page.$('canvas')).screenshot({ type: 'png' }));

// A page opened at an address of the site, once the program runs.
async function labPage(hash = '', options) {
  const opened = await openPage(browser, `${server.url}${hash}`, options);
  await opened.page.waitForFunction(() => window.ballsStats.firstFrame !== null, { timeout: 20000 });
  return opened;
}

const paused = (page) => page.evaluate(() => ballsState().paused === 1);

// Each address opens that moment paused, with balls-sim's hash for the
// same scene and tick, the exchanges balls-sim --collisions prints for it,
// the panel set to the scene, and the address as it was.
test('an address with a tick opens that moment paused, as balls-sim gives it', async () => {
  const cases = [
    { hash: '#tick=34', scene: '', tick: 34, panel: { sheet: '5', restitution: '1' } },
    { hash: '#sheet=6&restitution=0.5&tick=100', scene: 'sheet=6&restitution=0.5', tick: 100, panel: { sheet: '6', restitution: '0.5' } },
    { hash: '#tick=7&mass=equal&velocity=-2,0.5,3', scene: 'mass=equal&velocity=-2,0.5,3', tick: 7, panel: { mass: 'equal', 'velocity-x': '-2', 'velocity-z': '3' } },
  ];
  for (const { hash, scene, tick, panel } of cases) {
    const { page, messages } = await labPage(hash);
    await sleep(300);
    assert.equal(await paused(page), true, hash);
    assert.equal(await ticksOf(page), tick, hash);
    assert.deepEqual(await statusParts(page), { tick, hash: simHash(scene, tick) }, hash);
    assert.deepEqual((await textOf(page, 'lab-exchanges')).split('\n').slice(1), simExchanges(scene, tick), hash);
    for (const [key, value] of Object.entries(panel)) {
      assert.equal(await page.$eval(`#lab-${key}`, (input) => input.value), value, `${hash}: ${key}`);
    }
    const expectedCommand = `balls-sim ${scene ? `--scene '${scene}' ` : ''}--ticks ${tick} --hash`;
    assert.equal(await textOf(page, 'origin'), `The same state as ${expectedCommand} gives.`, hash);
    const address = await page.evaluate(() => location.hash);
    assert.deepEqual(new Set(address.slice(1).split('&')), new Set(hash.slice(1).split('&')), hash);
    assert.equal(await page.$eval('#lab-notice', (element) => element.hidden), true, hash);
    assert.deepEqual(messages, [], hash);
    await page.close();
  }
});

// An address the page can't open whole: what it gave of a scene (the
// specified scene, for a scene it refused), running from tick 0, and a
// notice that names what it ignored.
test('a malformed address opens what it can and says what it ignored', async () => {
  const cases = [
    { hash: '#sheet=9', says: /sheet/ },
    { hash: '#tick=abc', says: /tick must be a whole number/ },
    { hash: '#colour=red&tick=5', says: /colour/ },
    { hash: '#restitution=0.5&tick=1e3', says: /tick must be a whole number/, ignored: 'tick=1e3', scene: 'restitution=0.5' },
    { hash: '#tick=5&tick=6', says: /'tick' is given twice/ },
    { hash: '#tick=5&view=1', says: /view must be two angles/, ignored: 'view=1', running: false },
  ];
  for (const { hash, says, ignored = hash.slice(1), scene = '', running = true } of cases) {
    const { page, messages } = await labPage(hash);
    const notice = await page.$eval('#lab-notice', (element) => ({ hidden: element.hidden, text: element.textContent }));
    assert.equal(notice.hidden, false, hash);
    assert.match(notice.text, says, hash);
    assert.ok(notice.text.includes(`“${ignored}”`), `${hash}: ${notice.text}`);
    assert.equal(await paused(page), !running, hash);
    if (running) {
      await waitForTicks(page, 3);
      await page.keyboard.press(' ');
      await sleep(100);
    }
    const { tick, hash: state } = await statusParts(page);
    assert.equal(state, simHash(scene, tick), hash);
    assert.equal(await page.$eval('#lab-sheet', (input) => input.value), '5', hash);
    assert.deepEqual(messages, [], hash);
    await page.close();
  }
});

// The scene's keys as balls-sim --help lists them, the one place a test
// reads them from: each key's name, its help (heard with the lab's control),
// its range and its default; a vector's range is each component's, a
// choice's its names.
function helpKeys() {
  const help = sim('--help');
  const block = help.slice(help.indexOf('in any order:\n'), help.indexOf('for example'));
  const entries = [];
  for (const line of block.split('\n').slice(1)) {
    const entry = line.match(/^ {19}(\w+)=(\S+) +(.*)$/);
    if (entry) entries.push({ name: entry[1], range: entry[2], text: entry[3] });
    else if (line.trim()) entries.at(-1).text += ` ${line.trim()}`;
  }
  return entries.map(({ name, range, text }) => {
    const [, words, value] = text.match(/^(.*) \(([^()]*)\)$/);
    const each = words.match(/^(.*), each (\S+)\.\.\.(\S+)$/);
    const span = (each ? [each[2], each[3]] : range.split('...'));
    return {
      name, value,
      help: each ? each[1] : words,
      kind: range.includes('|') ? 'choice' : each ? 'vector' : 'number',
      choices: range.split('|'),
      low: span[0], high: span[1],
    };
  });
}

// Each key's control, for every key balls-sim --help lists, and no other:
// a label, the key's help heard with it, its range and default shown, the range the one
// balls-sim takes (its ends accepted, beyond them refused), and a value
// beyond them explained beside it, the scene left as it was. A value in
// range starts that scene at tick 0, paused as it was.
test("the panel sets each key of the scene within balls-sim's ranges, and explains a value out of range", async () => {
  const keys = helpKeys();
  assert.ok(keys.some((k) => k.name === 'walls'), 'balls-sim --help lists no walls');
  const { page, messages } = await labPage('#tick=10');
  assert.deepEqual(await page.$$eval('#lab-scene .lab-key', (list) => list.map((key) => key.querySelector('input, select').id)),
    keys.map((k) => `lab-${k.name}${k.kind === 'vector' ? '-x' : ''}`), 'the panel has other keys than balls-sim --help');
  const capitalised = (text) => text[0].toUpperCase() + text.slice(1);
  for (const { name, kind, help, value: byDefault, low, high, choices } of keys) {
    const id = kind === 'vector' ? `${name}-y` : name;
    const control = await page.$eval(`#lab-${id}`, (input) => ({
      label: (input.closest('fieldset')?.querySelector('legend') ?? document.querySelector(`label[for="${input.id}"]`))?.textContent ?? '',
      value: input.value,
      options: [...(input.options ?? [])].map((option) => option.value),
      described: (input.getAttribute('aria-describedby') ?? '').split(' ').map((d) => document.getElementById(d)?.textContent ?? ''),
    }));
    assert.ok(control.label.length > 0, `${name} has no label`);
    assert.equal(control.described[0], `${capitalised(help)}.`, name);
    if (kind === 'choice') {
      assert.deepEqual(control.options, choices, name);
      assert.equal(control.value, byDefault, name);
      assert.equal(control.described[1], `default ${byDefault}`, name);
      continue;
    }
    assert.equal(control.value, kind === 'vector' ? byDefault.split(',')[1] : byDefault, name);
    const value = (v) => (kind === 'vector' ? `1,${v},1` : v);
    const beyond = String(Number(high) + 1);
    for (const v of [low, high]) {
      const status = spawnSync(process.env.BALLS_SIM, ['--scene', `grid=0&${name}=${value(v)}`, '--ticks', '0', '--hash']).status;
      if (name !== 'grid') assert.equal(status, 0, `balls-sim refuses ${name}=${value(v)}`);
    }
    const refused = spawnSync(process.env.BALLS_SIM, ['--scene', `${name}=${value(beyond)}`, '--hash'], { encoding: 'utf8' });
    assert.equal(refused.status, 2, `balls-sim takes ${name}=${value(beyond)}`);
    assert.equal(control.described[1], `${low} to ${high}, default ${byDefault}`, name);

    // Typed beyond the range: explained there, in balls-sim's own words,
    // and the scene left as it was; then back to the default.
    const before = await statusParts(page);
    const enter = async (text) => {
      await page.$eval(`#lab-${id}`, (input) => {
        input.value = '';
        input.focus();
      });
      await page.keyboard.type(text);
      await page.keyboard.press('Tab');
      await sleep(100);
    };
    await enter(beyond);
    const error = await page.$eval(`#lab-${name}-error`, (element) => element.textContent);
    assert.equal(error, refused.stderr.trim().replace(/^balls-sim: --scene: /, '').replace(/; usage: .*$/, ''), name);
    assert.equal(await page.$eval(`#lab-${id}`, (input) => input.getAttribute('aria-invalid')), 'true', name);
    assert.deepEqual(await statusParts(page), before, `${name}: the scene changed`);
    await enter(kind === 'vector' ? byDefault.split(',')[1] : byDefault);
    assert.equal(await page.$eval(`#lab-${name}-error`, (element) => element.textContent), '', name);
    assert.deepEqual(await statusParts(page), before, `${name}: the scene changed`);
  }
  // A value in range: that scene at tick 0, still paused.
  for (const [id, value] of [['sheet', '6'], ['restitution', '0.5']]) {
    await page.$eval(`#lab-${id}`, (input) => {
      input.value = '';
      input.focus();
    });
    await page.keyboard.type(value);
    await page.keyboard.press('Tab');
  }
  await sleep(200);
  const scene = 'sheet=6&restitution=0.5';
  assert.equal(await paused(page), true);
  assert.deepEqual(await statusParts(page), { tick: 0, hash: simHash(scene, 0) });
  assert.equal(await page.evaluate(() => location.hash), `#${scene}&tick=0`);
  await page.select('#lab-mass', 'equal');
  await sleep(100);
  assert.deepEqual(await statusParts(page), { tick: 0, hash: simHash(`${scene}&mass=equal`, 0) });
  // The new key, with no page code of its own: walls below 1, from tick 0.
  await page.$eval('#lab-walls', (input) => {
    input.value = '';
    input.focus();
  });
  await page.keyboard.type('0.25');
  await page.keyboard.press('Tab');
  await sleep(100);
  await page.focus('#canvas');
  await page.keyboard.press('s');
  await sleep(100);
  assert.deepEqual(await statusParts(page), { tick: 1, hash: simHash(`${scene}&walls=0.25&mass=equal`, 1) });
  assert.deepEqual(messages, []);
  await page.close();
});

// Reset, by its button and by R: tick 0 of the chosen scene and the
// starting view, balls-sim's state; paused stays paused, running keeps
// running.
test('Reset and R bring back tick 0 and the starting view, paused or running as before', async () => {
  const scene = 'grid=2&velocity=2,-1,0.5';
  for (const [way, press] of [['the button', (page) => page.click('#lab-reset')], ['R', (page) => page.keyboard.press('r')]]) {
    const { page, messages } = await labPage(`#${scene}&tick=50`);
    await page.keyboard.press('ArrowLeft'); // a turned view
    await press(page);
    await sleep(100);
    assert.equal(await paused(page), true, way);
    assert.deepEqual(await statusParts(page), { tick: 0, hash: simHash(scene, 0) }, way);
    assert.deepEqual(await page.evaluate(() => [ballsState().angleX, ballsState().angleY]), [30, 70], way);
    assert.equal(await page.evaluate(() => location.hash), `#${scene}&tick=0`, way);
    assert.match(await textOf(page, 'announce'), /^Reset at tick 0\. /, way);

    await page.focus('#canvas'); // Space on the button would press it
    await page.keyboard.press(' ');
    await waitForTicks(page, 20);
    await press(page);
    const reset = await ticksOf(page);
    assert.ok(reset < 5, `${way}: at tick ${reset} after a reset`);
    await waitForTicks(page, reset + 5);
    assert.equal(await paused(page), false, way);
    await page.keyboard.press(' ');
    await sleep(100);
    const { tick, hash } = await statusParts(page);
    assert.equal(hash, simHash(scene, tick), `${way}: at tick ${tick}`);
    if (way === 'R') {
      // The very frame of a first start of the demo's scene, pastel colours
      // included, once back at its tick 0 from another scene.
      await page.evaluate(() => { location.hash = '#sheet=4'; });
      await page.waitForFunction(() => ballsState().ballCount === 1 + 27 + 16);
      await page.$eval('#lab-sheet', (input) => {
        input.value = '5';
        input.dispatchEvent(new Event('change'));
      });
      await page.focus('#canvas');
      await page.keyboard.press('r');
      await page.evaluate(() => document.activeElement.blur()); // no focus ring
      await sleep(200);
      const a = await frameOf(page);
      const { page: first } = await labPage('?hold=0');
      await sleep(300);
      const b = await frameOf(first);
      let largest = 0;
      for (let i = 0; i < a.rgb.length; ++i) largest = Math.max(largest, Math.abs(a.rgb[i] - b.rgb[i]));
      assert.equal(largest, 0, 'the frame after a reset differs from a first start');
      await first.close();
      await page.bringToFront();
    }
    assert.deepEqual(messages, [], way);
    await page.close();
  }
});

// The selected ball's numbers are the text of balls-sim's CSV row for it
// at the same tick (mass and kinetic energy in the same form, from the
// same doubles); ] and [ on the view go through the balls, ] with none
// picks ball 0, Escape clears; a step moves the numbers on.
test("the selected ball's numbers are balls-sim's at the same tick", async () => {
  const scene = 'mass=equal&sheet=3';
  const { page, messages } = await labPage(`#${scene}&tick=40`);
  const shown = async () => {
    const terms = await page.$$eval('#lab-ball dd', (list) => list.map((dd) => dd.textContent));
    return terms.length ? terms : null;
  };
  const expected = (tick, index) => {
    const [, , radius, , x, y, z, vx, vy, vz] = simBalls(scene, tick)[index];
    const v = [vx, vy, vz].map(Number);
    const energy = 0.5 * 1 * ((v[0] * v[0] + v[1] * v[1]) + v[2] * v[2]);
    return [String(index), radius, '1', `${x}, ${y}, ${z}`, `${vx}, ${vy}, ${vz}`, energy];
  };
  const check = async (tick, index, name) => {
    const got = await shown();
    const want = expected(tick, index);
    assert.deepEqual(got.slice(0, 5), want.slice(0, 5), name);
    assert.equal(Number(got[5]), want[5], name);
  };
  await page.focus('#canvas');
  assert.equal(await shown(), null);
  const count = 1 + 27 + 9;
  for (const [key, index] of [[']', 0], [']', 1], ['[', 0], ['[', count - 1]]) {
    await page.keyboard.press(key);
    await check(40, index, `${key} to ${index}`);
  }
  await page.keyboard.press('s');
  await sleep(100);
  await check(41, count - 1, 'after a step');
  await page.keyboard.press('Escape');
  assert.equal(await shown(), null);
  assert.deepEqual(messages, []);
  await page.close();
});

// A click on a ball selects it, through the page's own projection: each
// ball's centre, from balls-sim, projected by the WebGL program's matrices
// as they are, then clicked (a tap on a touch screen alike); a click off
// every ball clears. The mark changes the frame only around that ball.
test('a click or a tap on a ball selects it, and only the page marks it', async () => {
  const cases = [
    { name: 'mouse', options: {}, tap: (page, x, y) => page.mouse.click(x, y) },
    { name: 'touch', options: { isMobile: true, hasTouch: true, width: 1000, height: 800 }, tap: (page, x, y) => page.touchscreen.tap(x, y) },
  ];
  for (const { name, options, tap } of cases) {
    const { page, messages } = await labPage('#tick=20', options);
    await sleep(200);
    const balls = simBalls('', 20);
    const box = await (await page.$('canvas')).boundingBox();
    // Where a point of the world is drawn, in CSS pixels from the canvas's
    // top left.
    const projected = (point) => page.evaluate(([px, py, pz]) => {
      const canvas = document.getElementById('canvas');
      const gl = canvas.getContext('webgl');
      const program = gl.getParameter(gl.CURRENT_PROGRAM);
      const p = gl.getUniform(program, gl.getUniformLocation(program, 'projection'));
      const rad = (d) => (d * Math.PI) / 180;
      const ax = rad(ballsState().angleX), ay = rad(ballsState().angleY);
      // About y, then about x, then back from the eye (ViewSetup).
      const x1 = Math.cos(ay) * px + Math.sin(ay) * pz, z1 = -Math.sin(ay) * px + Math.cos(ay) * pz;
      const y2 = Math.cos(ax) * py - Math.sin(ax) * z1, z2 = Math.sin(ax) * py + Math.cos(ax) * z1 - 400;
      const w = -z2;
      const ndc = [(p[0] * x1 + p[8] * z2) / w, (p[5] * y2 + p[9] * z2) / w];
      return [(ndc[0] + 1) / 2 * canvas.clientWidth, (1 - ndc[1]) / 2 * canvas.clientHeight];
    }, point);
    const before = await frameOf(page);
    for (const index of [0, 52]) {
      const [x, y] = await projected(balls[index].slice(4, 7).map(Number));
      await tap(page, box.x + x, box.y + y);
      await sleep(150);
      assert.equal(await page.evaluate(() => ballsState().selected), index, `${name}: ball ${index}`);
      assert.equal(await page.$eval('#lab-ball dd', (dd) => dd.textContent), String(index), name);
    }
    // The mark: pixels change near ball 52 only.
    const marked = await frameOf(page);
    const [mx, my] = await projected(balls[52].slice(4, 7).map(Number));
    const scale = marked.width / box.width;
    let near = 0, far = 0;
    for (let py = 0; py < marked.height; ++py) {
      for (let px = 0; px < marked.width; ++px) {
        const i = (py * marked.width + px) * 3;
        const changed = [0, 1, 2].some((c) => Math.abs(marked.rgb[i + c] - before.rgb[i + c]) > 32);
        if (!changed) continue;
        if (Math.hypot(px / scale - mx, py / scale - my) < 30) near += 1; else far += 1;
      }
    }
    assert.ok(near > 20 && far === 0, `${name}: the mark changed ${near} pixels near ball 52, ${far} elsewhere`);
    await tap(page, box.x + 5, box.y + 5); // the corner: no ball
    await sleep(150);
    assert.equal(await page.evaluate(() => ballsState().selected), -1, name);
    assert.equal(await ticksOf(page), 20, name);
    assert.deepEqual(messages, [], name);
    await page.close();
  }
});

// Slower speeds: fewer ticks a second, by - and + and by the control, and
// never other ticks: the state after running slowly is balls-sim's.
test('the speed control gives fewer ticks a second, never other ticks', async () => {
  const { page, messages } = await labPage();
  const rate = async () => {
    const start = await ticksOf(page);
    await sleep(1500);
    return ((await ticksOf(page)) - start) / 1.5;
  };
  assert.ok((await rate()) > 12, 'at 1x');
  for (let i = 0; i < 3; ++i) await page.keyboard.press('-');
  assert.equal(await page.$eval('#lab-speed', (select) => select.selectedOptions[0].textContent), '⅛×');
  assert.ok((await rate()) < 6, 'at 1/8');
  await page.keyboard.press('+');
  assert.equal(await page.$eval('#lab-speed', (select) => select.value), '4');
  await page.select('#lab-speed', '1');
  await page.keyboard.press(' ');
  await sleep(100);
  const { tick, hash } = await statusParts(page);
  assert.equal(hash, simHash('', tick), `at tick ${tick}`);
  assert.deepEqual(messages, []);
  await page.close();
});

// The graphs' text alternative gives the range of each total over the
// ticks shown, as the world sums them (world/motion_totals.cpp) from
// balls-sim's balls; with restitution below 1 the energy falls.
test("the graphs' text gives the totals' ranges, and the energy falls with restitution below 1", async () => {
  const scene = 'restitution=0.5';
  const end = 120;
  const totals = simTotalsEach(scene, end);
  const round = (v) => (Math.abs(v) < 1e-9 ? 0 : Number(v.toPrecision(6)));
  const names = ['kinetic energy', 'momentum x', 'momentum y', 'momentum z'];
  const spans = names.map((name, series) => {
    const values = totals.map((t) => t[series]);
    return `${name} from ${round(Math.min(...values))} to ${round(Math.max(...values))}`;
  });
  assert.ok(totals[end][0] < totals[0][0], 'the energy did not fall');
  // Stepped there from tick 0, or opened there by the address: the same
  // ticks graphed.
  const ways = [
    ['stepped', `#${scene}&tick=0`, async (page) => {
      for (let i = 0; i < end; ++i) await page.keyboard.press('s');
    }],
    ['opened', `#${scene}&tick=${end}`, async () => {}],
  ];
  for (const [way, hash, act] of ways) {
    const { page, messages } = await labPage(hash);
    assert.match(await page.$eval('#lab-graphs', (canvas) => `${canvas.getAttribute('role')} ${canvas.getAttribute('aria-label')}`),
      /^img .*energy.*momentum/, way);
    assert.equal(await page.$eval('#lab-graphs', (canvas) => canvas.getAttribute('aria-describedby')), 'lab-graphs-text', way);
    await act(page);
    await sleep(200);
    assert.equal(await textOf(page, 'lab-graphs-text'), `Over the last ${end + 1} ticks, 0 to ${end}: ${spans.join('; ')}.`, way);
    assert.deepEqual(messages, [], way);
    await page.close();
  }
});

// The lab's energy graph over ticks 701 to 1000: for the demo's scene,
// flat, with the number of rounding steps between the smallest and the
// largest of the world's energies (counted from their bits); with
// restitution 0.5, the fall on an axis that the data fills at least half of.
test('the energy graph counts the rounding steps of the demo, and shows the fall with restitution below 1', async () => {
  const bits = new DataView(new ArrayBuffer(8));
  const place = (v) => {
    bits.setFloat64(0, v);
    return bits.getBigInt64(0);
  };
  for (const scene of ['', 'restitution=0.5']) {
    const energies = simTotalsEach(scene, 1000).slice(701).map(([energy]) => energy);
    const low = Math.min(...energies), high = Math.max(...energies);
    const { page, messages } = await labPage(`#${scene ? `${scene}&` : ''}tick=1000`);
    const [graph] = await page.$eval('#lab-graphs', (canvas) => window.ballsGraphs.drawn(canvas).graphs);
    const said = await textOf(page, 'lab-graphs-text');
    if (!scene) {
      // Within [64, 128), where a double's step is 2⁻⁴⁶.
      assert.ok(low >= 64 && high < 128, `${low} to ${high}`);
      const steps = Number(place(high) - place(low));
      assert.ok(steps > 0 && steps <= 64, `${steps} steps`);
      assert.equal(graph.note, `changes by ${steps} step${steps > 1 ? 's' : ''} of 2⁻⁴⁶ only`);
      assert.ok(said.includes(`kinetic energy 96: it changes by ${steps} step${steps > 1 ? 's' : ''} of 2 to the power -46 only`), said);
    } else {
      assert.equal(graph.note, '', scene);
      const labels = graph.valueLabels.map(Number);
      assert.ok(labels[0] <= low && labels.at(-1) >= high && labels[0] > 0, `${graph.valueLabels} for ${low} to ${high}`);
      assert.ok(high - low >= (labels.at(-1) - labels[0]) / 2, `${graph.valueLabels} for ${low} to ${high}`);
    }
    assert.deepEqual(messages, [], scene);
    await page.close();
  }
});

// What a screen reader hears, in order: the tick, the energy and momentum,
// the tick's exchanges (balls-sim --collisions's pairs), the hash last.
test('the announcements give the tick, the totals, the exchanges and the hash, in that order', async () => {
  const { page, messages } = await labPage('#tick=33');
  const heard = async (what, press) => {
    await press();
    await sleep(150);
    const text = await textOf(page, 'announce');
    const tick = Number((text.match(/ at tick (\d+)\. /) ?? [])[1]);
    const [energy, ...momentum] = simTotals('', tick);
    const pairs = simExchanges('', tick).map((row) => row.split(',')).map(([, a, b]) => `ball ${a} with ball ${b}`);
    const exchanges = pairs.length ? `${pairs.length} collision${pairs.length > 1 ? 's' : ''} in this tick: ${pairs.join(', ')}.`
      : 'No collisions in this tick.';
    assert.equal(text, `${what} at tick ${tick}. Kinetic energy ${energy.toFixed(2)}; momentum ` +
      `${momentum.map((p) => p.toFixed(2)).join(', ')}. ${exchanges} State ${simHash('', tick)}, as balls-sim --ticks ${tick} --hash gives.`);
    return tick;
  };
  assert.equal(await heard('Stepped', () => page.keyboard.press('s')), 34);
  assert.equal(await heard('Running', () => page.keyboard.press(' ')), 34);
  await waitForTicks(page, 40);
  await heard('Paused', () => page.keyboard.press(' '));
  assert.equal(await heard('Reset', () => page.click('#lab-reset')), 0);
  assert.deepEqual(messages, []);
  await page.close();
});
