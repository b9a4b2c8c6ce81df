// The lab's panel without traps, in the same browser as lab.test.mjs
// (BALLS_BROWSER): Step from a page opened at an address, by a click and by
// a tap; each field judged on its own, in the scene reader's words, with
// what was typed; the addresses that open a scene; a tap within a finger's
// reach of a small ball; and the exchanges on a phone. Each state is checked
// against the native balls-sim (BALLS_SIM) for the same scene and tick.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { serveSite, launchBrowser, openPage } from './support.mjs';

let server, browser;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

const sim = (...args) => execFileSync(process.env.BALLS_SIM, args, { encoding: 'utf8' });
const sceneArgs = (scene) => (scene ? ['--scene', scene] : []);
const simHash = (scene, ticks) => sim(...sceneArgs(scene), '--ticks', String(ticks), '--hash').trim();
// balls-sim's CSV rows of the balls at that tick, each split at its commas.
const simBalls = (scene, ticks) =>
  sim(...sceneArgs(scene), '--ticks', String(ticks)).trim().split('\n').slice(1)
    .map((row) => row.split(',')).filter((row) => row[0] === String(ticks));
const simExchanges = (scene, ticks) =>
  sim(...sceneArgs(scene), '--ticks', String(ticks), '--collisions').trim().split('\n').slice(1)
    .filter((row) => row.startsWith(`${ticks},`)).map((row) => row.split(','));
// Why balls-sim refuses a scene, in its own words: the reader's line.
const simRefusal = (scene) => {
  const refused = spawnSync(process.env.BALLS_SIM, ['--scene', scene, '--hash'], { encoding: 'utf8' });
  assert.equal(refused.status, 2, `balls-sim takes ${scene}`);
  return refused.stderr.trim().replace(/^balls-sim: --scene: /, '').replace(/; usage: .*$/, '');
};

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const textOf = (page, id) => page.$eval(`#${id}`, (element) => element.textContent);
const statusParts = async (page) => {
  const [, tick, hash] = (await textOf(page, 'status')).match(/^tick (\d+) · .* · state ([0-9a-f]{16})$/);
  return { tick: Number(tick), hash };
};
const paused = (page) => page.evaluate(() => ballsState().paused === 1);
const phone = { width: 390, height: 844, scale: 3, isMobile: true, hasTouch: true };

// A page opened at an address of the site, once the program runs.
async function labPage(hash = '', options) {
  const opened = await openPage(browser, `${server.url}${hash}`, options);
  await opened.page.waitForFunction(() => window.ballsStats.firstFrame !== null && !ballsState().seeking, { timeout: 20000 });
  await sleep(200);
  return opened;
}

// Step on a page opened paused at an address: by a click of the button
// and by a tap on it, each the tick after, as balls-sim gives it.
test('Step clicked or tapped on a page opened at an address moves it on one tick', async () => {
  const ways = [
    ['clicked', {}, (page, x, y) => page.mouse.click(x, y)],
    ['tapped', phone, (page, x, y) => page.touchscreen.tap(x, y)],
  ];
  for (const [way, options, press] of ways) {
    const { page, messages } = await labPage('#tick=33', options);
    assert.equal(await paused(page), true, way);
    assert.equal(await page.$eval('#step', (button) => button.disabled), false, `${way}: Step is disabled`);
    const box = await (await page.$('#step')).boundingBox();
    await press(page, box.x + box.width / 2, box.y + box.height / 2);
    await sleep(200);
    assert.deepEqual(await statusParts(page), { tick: 34, hash: simHash('', 34) }, way);
    assert.equal(await paused(page), true, way);
    assert.equal(await page.evaluate(() => location.hash), '#tick=34', way);
    assert.deepEqual(messages, [], way);
    await page.close();
  }
});

// The panel's traps, each a case: an address opened, values typed into
// fields (by their ids), and then the scene the page must run (balls-sim's,
// at the tick shown and after Reset), the marks beside each key (balls-sim's
// words for the scene it refused: '' for none), the fields' texts, and the
// notice. A field's value is judged on its own, with the rest of the scene
// as it runs: a refused value never blocks another key's change.
test('each field is judged on its own, in the reader’s words, and every address fills the panel', async () => {
  const cases = [
    { name: 'a refused value blocks no other key', address: '#tick=0',
      type: [['restitution', '2'], ['sheet', '3']], scene: 'sheet=3',
      marks: { restitution: simRefusal('restitution=2'), sheet: '' },
      kept: { restitution: 'The scene keeps restitution=1.' },
      values: { restitution: '2', sheet: '3' } },
    { name: 'the mark goes once the value is taken', address: '#tick=0',
      type: [['restitution', '2'], ['sheet', '3'], ['restitution', '0.5']], scene: 'sheet=3&restitution=0.5',
      marks: { restitution: '', sheet: '' }, values: { restitution: '0.5' } },
    { name: 'letters, as typed', address: '#tick=0', type: [['sheet', 'abc']], scene: '',
      marks: { sheet: simRefusal('sheet=abc') }, values: { sheet: 'abc' } },
    { name: 'a decimal comma, as typed', address: '#tick=0', type: [['restitution', '0,5']], scene: '',
      marks: { restitution: simRefusal('restitution=0,5') } },
    { name: 'no digit before the point', address: '#tick=0', type: [['restitution', '.5']], scene: '',
      marks: { restitution: simRefusal('restitution=.5') } },
    { name: 'an exponent', address: '#tick=0', type: [['walls', '1e-1']], scene: '',
      marks: { walls: simRefusal('walls=1e-1') } },
    { name: "a vector's component", address: '#tick=0', type: [['velocity-x', '.5'], ['velocity-y', '2']], scene: 'velocity=1,2,1',
      marks: { velocity: simRefusal('velocity=.5,1,1') }, values: { 'velocity-x': '.5', 'velocity-y': '2' } },
    { name: 'a sign, and digits the reader takes', address: '#tick=0', type: [['restitution', '+0.50']], scene: 'restitution=+0.50',
      marks: { restitution: '' } },
    { name: 'a signed vector from the address, then a change', address: '#velocity=+2.5,1,1&tick=5',
      values: { 'velocity-x': '+2.5' }, tick: 5, scene: 'velocity=+2.5,1,1', marks: { velocity: '' },
      then: { type: [['sheet', '4']], scene: 'sheet=4&velocity=+2.5,1,1' } },
    { name: 'a bad tick keeps the scene', address: '#sheet=6&tick=4O', running: true, scene: 'sheet=6',
      values: { sheet: '6' }, notice: /asked for “tick=4O”, which this page ignored: tick must be a whole number .* not '4O'\. It opens the rest/ },
    { name: 'a bad view keeps the scene and the tick', address: '#sheet=4&tick=12&view=1,NaN', tick: 12, scene: 'sheet=4',
      values: { sheet: '4' }, notice: /asked for “view=1,NaN”, which this page ignored: view must be two angles/ },
    { name: 'percent-encoded', address: '#sheet%3D6%26tick%3D100', tick: 100, scene: 'sheet=6', values: { sheet: '6' } },
    { name: 'a tick given twice', address: '#tick=5&tick=6', running: true, scene: '',
      notice: /asked for “tick=5&tick=6”, which this page ignored: 'tick' is given twice/ },
    { name: 'a scene key given twice', address: '#sheet=2&sheet=3&tick=5', running: true, scene: '',
      notice: /'sheet' is given twice.*demo’s own scene/ },
  ];
  const enter = async (page, id, text) => {
    await page.$eval(`#lab-${id}`, (input) => {
      input.value = '';
      input.focus();
    });
    await page.keyboard.type(text);
    await page.keyboard.press('Tab');
    await sleep(100);
  };
  // The state the page shows, paused, as balls-sim gives it for the scene;
  // then Reset, tick 0 of that very scene, and the address naming it.
  const check = async (page, { name, scene, tick, running, marks = {}, kept = {}, values = {} }) => {
    if (running) {
      assert.equal(await paused(page), false, `${name}: paused`);
      await page.waitForFunction(() => window.ballsStats.ticks >= 3, { timeout: 20000 });
      await page.focus('#canvas');
      await page.keyboard.press(' ');
      await sleep(100);
    }
    const shown = await statusParts(page);
    if (tick !== undefined) assert.equal(shown.tick, tick, name);
    assert.equal(shown.hash, simHash(scene, shown.tick), `${name}: at tick ${shown.tick}`);
    for (const [key, mark] of Object.entries(marks)) {
      assert.equal(await textOf(page, `lab-${key}-error`), mark, `${name}: ${key}'s mark`);
      const invalid = await page.$$eval(`#lab-scene [id^="lab-${key}"][aria-invalid]`, (list) => list.map((input) => input.getAttribute('aria-invalid')));
      assert.equal(invalid.includes('true'), mark !== '', `${name}: ${key} aria-invalid ${invalid}`);
      assert.equal(await textOf(page, `lab-${key}-kept`), kept[key] ?? (mark ? (await textOf(page, `lab-${key}-kept`)) : ''), name);
    }
    for (const [id, value] of Object.entries(values)) {
      assert.equal(await page.$eval(`#lab-${id}`, (input) => input.value), value, `${name}: ${id}`);
    }
    await page.click('#lab-reset');
    await sleep(100);
    assert.deepEqual(await statusParts(page), { tick: 0, hash: simHash(scene, 0) }, `${name}: after Reset`);
    assert.equal(await page.evaluate(() => location.hash), `#${scene ? `${scene}&` : ''}tick=0`, name);
  };
  for (const c of cases) {
    const { page, messages } = await labPage(c.address);
    const notice = await page.$eval('#lab-notice', (element) => (element.hidden ? null : element.textContent));
    if (c.notice) assert.match(notice ?? '', c.notice, c.name);
    else assert.equal(notice, null, c.name);
    for (const [id, text] of c.type ?? []) await enter(page, id, text);
    await check(page, c);
    if (c.then) {
      for (const [id, text] of c.then.type) await enter(page, id, text);
      await check(page, { ...c, ...c.then, tick: 0, running: false });
    }
    assert.deepEqual(messages, [], c.name);
    await page.close();
  }
});

// The fields are text, for the reader to judge what was typed; Up and
// Down still step a number, by 1 (a whole one) or a tenth of its range,
// and never past its ends: each step a scene from its tick 0, as
// balls-sim gives it.
test('Up and Down step a field, within its range', async () => {
  const { page, messages } = await labPage('#tick=10');
  const steps = [
    ['sheet', 'ArrowUp', 'sheet=6'],
    ['sheet', 'ArrowUp', 'sheet=7'],
    ['sheet', 'ArrowUp', 'sheet=7'],
    ['restitution', 'ArrowDown', 'sheet=7&restitution=0.9'],
    ['restitution', 'ArrowDown', 'sheet=7&restitution=0.8'],
    ['velocity-z', 'ArrowDown', 'sheet=7&velocity=1,1,0&restitution=0.8'],
  ];
  for (const [id, key, scene] of steps) {
    await page.focus(`#lab-${id}`);
    await page.keyboard.press(key);
    await sleep(100);
    assert.deepEqual(await statusParts(page), { tick: 0, hash: simHash(scene, 0) }, `${id} ${key}`);
    assert.equal(await page.evaluate(() => location.hash), `#${scene}&tick=0`, `${id} ${key}`);
  }
  assert.equal(await page.$eval('#lab-restitution', (input) => input.value), '0.8');
  assert.equal(await page.$eval('#lab-sheet', (input) => input.value), '7');
  assert.equal(await textOf(page, 'lab-sheet-error'), '');
  assert.deepEqual(messages, []);
  await page.close();
});

// A tap on a phone selects the nearest ball within a finger's reach of
// its drawn edge, 20 CSS px: 5 and 15 px off the lone small ball of the
// scene select it, 30 px off selects none (and clears the selection). The
// ball's numbers, below the first screen, then come into view.
test('a tap within a finger’s reach of a small ball selects it, and shows its numbers', async () => {
  const scene = 'sheet=1&grid=0';
  const { page, messages } = await labPage(`#${scene}&tick=0`, phone);
  const [, small] = simBalls(scene, 0).map((row) => ({ radius: Number(row[2]), centre: row.slice(4, 7).map(Number) }));
  // Where a ball is drawn, in CSS px from the canvas's top left: its centre
  // and its radius, by the WebGL program's matrices as they are.
  const drawn = (ball) => page.evaluate(({ centre: [px, py, pz], radius }) => {
    const canvas = document.getElementById('canvas');
    const gl = canvas.getContext('webgl');
    const program = gl.getParameter(gl.CURRENT_PROGRAM);
    const p = gl.getUniform(program, gl.getUniformLocation(program, 'projection'));
    const rad = (d) => (d * Math.PI) / 180;
    const ax = rad(ballsState().angleX), ay = rad(ballsState().angleY);
    const x1 = Math.cos(ay) * px + Math.sin(ay) * pz, z1 = -Math.sin(ay) * px + Math.cos(ay) * pz;
    const y2 = Math.cos(ax) * py - Math.sin(ax) * z1, z2 = Math.sin(ax) * py + Math.cos(ax) * z1 - 400;
    const w = -z2;
    return {
      x: ((p[0] * x1 + p[8] * z2) / w + 1) / 2 * canvas.clientWidth,
      y: (1 - (p[5] * y2 + p[9] * z2) / w) / 2 * canvas.clientHeight,
      r: (p[5] * radius) / w / 2 * canvas.clientHeight,
    };
  }, ball);
  const ball = await drawn(small);
  assert.ok(ball.r < 4, `the small ball is ${2 * ball.r} px across`);
  // Off the ball, straight down the canvas (away from the large ball, which
  // starts near the top corner).
  const large = await drawn(simBalls(scene, 0).map((row) => ({ radius: Number(row[2]), centre: row.slice(4, 7).map(Number) }))[0]);
  const away = Math.sign(ball.y - large.y) || 1;
  const ballView = async () => page.$eval('#lab-ball', (element) => {
    const box = element.getBoundingClientRect();
    // Within a pixel: an engine may leave it half a pixel over the edge.
    return box.top >= -1 && box.bottom <= innerHeight + 1;
  });
  for (const [off, selects] of [[5, 1], [15, 1], [30, -1]]) {
    await page.evaluate(() => window.scrollTo(0, 0));
    await page.focus('#canvas');
    if (off === 30) await page.keyboard.press(']'); // a selection to clear
    else await page.keyboard.press('Escape');
    await sleep(100);
    assert.equal(await ballView(), false, 'the numbers are on the first screen already');
    const box = await (await page.$('canvas')).boundingBox();
    const y = ball.y + away * (ball.r + off);
    assert.ok(Math.hypot(large.x - ball.x, large.y - y) - large.r > 25, 'the large ball is within reach');
    await page.touchscreen.tap(box.x + ball.x, box.y + y);
    await sleep(200);
    assert.equal(await page.evaluate(() => ballsState().selected), selects, `${off} px off`);
    if (selects >= 0) {
      assert.equal(await ballView(), true, `${off} px off: the numbers are off the screen`);
      assert.equal(await page.$eval('#lab-ball dd', (dd) => dd.textContent), String(selects), `${off} px off`);
    }
  }
  assert.deepEqual(messages, []);
  await page.close();
});

// On a 390 px phone the exchanges of a tick fit their box: nothing wider
// than it, the speeds after each exchange inside it, the first exchange
// whole without scrolling; each cell balls-sim --collisions's text, and
// the CSV as it prints it.
test('the exchanges fit a phone, with the speeds after them in view', async () => {
  const tick = 42;
  const expected = simExchanges('', tick);
  assert.ok(expected.length >= 3, `tick ${tick} has ${expected.length} exchanges`);
  const { page, messages } = await labPage(`#tick=${tick}`, phone);
  const list = await page.$eval('#lab-exchange-list', (box) => {
    const outer = box.getBoundingClientRect();
    return {
      scrollWidth: box.scrollWidth, clientWidth: box.clientWidth,
      inside: [...box.querySelectorAll('table')].map((table) => [...table.querySelectorAll('td.after')].map((cell) => {
        const r = cell.getBoundingClientRect();
        return { horizontally: r.left >= outer.left && r.right <= outer.right, wholly: r.top >= outer.top && r.bottom <= outer.bottom };
      })),
      rows: [...box.querySelectorAll('table')].map((table) => ({
        caption: table.caption.textContent,
        cells: [...table.tBodies[0].rows].map((row) => [...row.cells].map((cell) => cell.textContent)),
      })),
    };
  });
  assert.ok(list.scrollWidth <= list.clientWidth, `the exchanges are ${list.scrollWidth} px wide in a box of ${list.clientWidth}`);
  assert.equal(list.inside.length, expected.length);
  assert.ok(list.inside.every((cells) => cells.every((cell) => cell.horizontally)), JSON.stringify(list.inside));
  assert.ok(list.inside[0].every((cell) => cell.wholly), 'the first exchange is not whole in its box');
  expected.forEach(([, a, b, nx, ny, nz, va, vb, vaAfter, vbAfter], i) => {
    assert.equal(list.rows[i].caption, `Ball ${a} with ball ${b}, along the line of centres ${nx}, ${ny}, ${nz}`);
    assert.deepEqual(list.rows[i].cells, [[a, va, vaAfter], [b, vb, vbAfter]]);
  });
  assert.deepEqual((await textOf(page, 'lab-exchanges')).split('\n').slice(1), expected.map((row) => row.join(',')));
  assert.deepEqual(messages, []);
  await page.close();
});
