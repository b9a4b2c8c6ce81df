// The lab's study (web/lab_study.js), in the same browser as page.test.mjs
// (BALLS_BROWSER), each against the native balls-sim (BALLS_SIM) for the
// same scene and tick: every ball's numbers and the CSV download, a step
// back to tick N - 1, the twin one rounding apart (its hash against its
// scene text, its first difference against both worlds' CSV), a run
// reversed against --reverse-at, and the notice of contacts that can pass
// unseen.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { serveSite, launchBrowser, openPage, site } from './support.mjs';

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
const simHash = (scene, ticks, ...more) => sim(...sceneArgs(scene), '--ticks', String(ticks), ...more, '--hash').trim();
// balls-sim's CSV of every tick up to `ticks`, as rows of numbers by tick.
const simEachTick = (scene, ticks) => {
  const byTick = Array.from({ length: ticks + 1 }, () => []);
  for (const row of sim(...sceneArgs(scene), '--ticks', String(ticks), '--every', '1').trim().split('\n').slice(1)) {
    const fields = row.split(',');
    byTick[Number(fields[0])].push(fields);
  }
  return byTick;
};
const textOf = (page, id) => page.$eval(`#${id}`, (element) => element.textContent);
const stateOf = (page) => page.evaluate(() => window.ballsState());
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const statusParts = async (page) => {
  const [, tick, hash] = (await textOf(page, 'status')).match(/^tick (\d+) · .* · state ([0-9a-f]{16})$/);
  return { tick: Number(tick), hash };
};

async function labPage(hash = '', options) {
  const opened = await openPage(browser, `${server.url}${hash}`, options);
  await opened.page.waitForFunction(() => window.ballsStats.firstFrame !== null && !ballsState().seeking, { timeout: 30000 });
  return opened;
}
// The study opened, and its script (lab_study.js) loaded and shown; only
// then.
async function openStudy(page) {
  assert.equal(await page.$('#study-reverse'), null, 'the study was loaded before it was opened');
  await page.click('#study summary');
  await page.waitForSelector('#study-reverse', { timeout: 20000 });
}

// Every ball's numbers at the tick shown, and the download: the header and
// tick N's rows of balls-sim --ticks N --every N, byte for byte, caught as
// the page hands it to the browser.
test("every ball's numbers and the CSV download are balls-sim's for the tick shown", async () => {
  const cases = [{ scene: '', tick: 37 }, { scene: 'sheet=6&restitution=0.5', tick: 120 }, { scene: 'mass=equal&grid=2', tick: 0 }];
  for (const { scene, tick } of cases) {
    const { page, messages } = await labPage(`#${scene ? `${scene}&` : ''}tick=${tick}`);
    const what = `${scene || 'the demo'} at tick ${tick}`;
    await openStudy(page);
    assert.equal(await page.$eval('#study-rows', (box) => box.hidden), true, `${what}: shown before asked for`);
    await page.click('#study-rows-toggle');
    assert.equal(await page.$eval('#study-rows-toggle', (button) => button.getAttribute('aria-expanded')), 'true');
    await page.focus('#canvas');
    await page.keyboard.press(']'); // ball 0 selected
    await page.evaluate(() => {
      window.downloaded = [];
      const create = URL.createObjectURL;
      URL.createObjectURL = (blob) => { window.downloaded.push(blob); return create(blob); };
    });
    await page.click('#study-csv');
    const csv = await page.evaluate(async () => ({ text: await window.downloaded[0].text(), name: document.querySelector('#study-csv-text').textContent }));
    const lines = sim(...sceneArgs(scene), '--ticks', String(tick), '--every', String(Math.max(tick, 1))).split('\n');
    const expected = [lines[0], ...lines.filter((line) => line.startsWith(`${tick},`))].join('\n') + '\n';
    assert.equal(csv.text, expected, `${what}: the download`);
    // The table: each ball's radius and position, as the CSV has them; the
    // mass, speed, momentum and energy from them, to the same doubles.
    const rows = await page.$$eval('#study-rows-body tr', (trs) => trs.map((tr) => ({
      selected: tr.className === 'selected', cells: [...tr.children].map((cell) => cell.textContent) })));
    const simRows = expected.trim().split('\n').slice(1).map((line) => line.split(','));
    assert.equal(rows.length, simRows.length, what);
    const equal = /mass=equal/.test(scene);
    for (const [i, row] of rows.entries()) {
      const [, index, radius, , x, y, z, vx, vy, vz] = simRows[i];
      const [head, r, mass, ...numbers] = row.cells;
      assert.equal(head, i === 0 ? `${index} (selected)` : index, what);
      assert.equal(row.selected, i === 0, `${what}: ball ${i}'s mark`);
      assert.deepEqual([r, ...numbers.slice(0, 6)], [radius, x, y, z, vx, vy, vz], `${what}: ball ${i}`);
      const m = equal ? 1 : Number(radius) ** 3;
      const v = [vx, vy, vz].map(Number);
      const squared = (v[0] * v[0] + v[1] * v[1]) + v[2] * v[2];
      assert.equal(Number(mass), m, `${what}: ball ${i}'s mass`);
      assert.deepEqual(numbers.slice(6).map(Number), [Math.sqrt(squared), v[0] * m, v[1] * m, v[2] * m, 0.5 * m * squared],
        `${what}: ball ${i}'s speed, momentum and energy`);
    }
    assert.equal(csv.name, `tick ${tick}`);
    assert.deepEqual(messages, [], what);
    await page.close();
  }
  // On a 390 px phone, the table scrolls in its own box, and the page not
  // sideways.
  const { page } = await labPage('#tick=5', { width: 390, height: 844, scale: 3, isMobile: true, hasTouch: true });
  await page.$eval('#lab', (lab) => { lab.open = true; });
  await openStudy(page);
  await page.click('#study-rows-toggle');
  const fit = await page.evaluate(() => {
    const box = document.querySelector('.study-table');
    return { page: document.documentElement.scrollWidth, box: box.getBoundingClientRect().right, scrolls: box.scrollWidth > box.clientWidth };
  });
  assert.ok(fit.page <= 390 && fit.box <= 390 && fit.scrolls, JSON.stringify(fit));
  await page.close();
});

// A step back, from its button and from Shift+S, shows tick N - 1 exactly,
// from an address, after steps forward, and past the copies' spacing.
test('Step back and Shift+S show tick N − 1, as balls-sim gives it', async () => {
  const cases = [{ scene: '', tick: 40 }, { scene: 'sheet=6&restitution=0.5&walls=0.5', tick: 300 }];
  for (const { scene, tick } of cases) {
    const { page, messages } = await labPage(`#${scene ? `${scene}&` : ''}tick=${tick}`);
    assert.equal(await page.$eval('#study-back', (button) => button.getAttribute('aria-keyshortcuts')), 'Shift+S');
    const ways = [
      ['the button', () => page.click('#study-back')],
      ['Shift+S', async () => { await page.keyboard.down('Shift'); await page.keyboard.press('S'); await page.keyboard.up('Shift'); }],
    ];
    let at = tick;
    for (const [way, press] of ways) {
      await press();
      at -= 1;
      assert.deepEqual(await statusParts(page), { tick: at, hash: simHash(scene, at) }, `${scene} ${way}`);
      assert.match(await textOf(page, 'announce'), new RegExp(`^Stepped back at tick ${at}\\.`), way);
    }
    await page.click('#step');
    await page.click('#study-back');
    await page.click('#study-back');
    at -= 1;
    assert.deepEqual(await statusParts(page), { tick: at, hash: simHash(scene, at) }, `${scene}: step, then back twice`);
    assert.equal(await page.evaluate(() => location.hash), `#${scene ? `${scene}&` : ''}tick=${at}`);
    assert.deepEqual(messages, []);
    await page.close();
  }
  // Running, there is no step back; at tick 0, none, and it says so.
  const { page } = await labPage('#tick=0');
  await page.click('#study-back');
  assert.equal((await stateOf(page)).tick, 0);
  assert.match(await textOf(page, 'announce'), /^No step back from tick 0/);
  await page.click('#pause');
  assert.equal(await page.$eval('#study-back', (button) => button.disabled), true);
  await page.close();
});

// The twin: its hash is balls-sim's for its scene text at the same tick,
// this world's for the scene; the tick at which they first differ in a bit
// and first stand a radius apart is the first at which balls-sim's rows of
// the two scenes do; a twin started from a later tick gets there too.
test("the twin's hash is balls-sim's for its scene text, and its first difference balls-sim's", async () => {
  const cases = [
    { scene: '', axis: '0', units: '1', text: 'velocity=1.0000000000000002,1,1', from: 0, ticks: 120 },
    { scene: 'sheet=4&velocity=2,-1,0.5', axis: '1', units: '-3', from: 25, ticks: 50 },
  ];
  for (const { scene, axis, units, text, from, ticks } of cases) {
    const { page, messages } = await labPage(`#${scene ? `${scene}&` : ''}tick=${from}`);
    await openStudy(page);
    assert.equal(await page.$eval('#study-twin-view', (view) => view.hidden), true);
    await page.evaluate(() => {
      window.heard = [];
      const live = document.getElementById('announce');
      new MutationObserver(() => window.heard.push(live.textContent)).observe(live, { childList: true, characterData: true, subtree: true });
    });
    await page.select('#study-twin-axis', axis);
    await page.$eval('#study-twin-units', (input, units) => { input.value = units; }, units);
    await page.click('#study-twin');
    await page.waitForFunction(() => !ballsState().seeking && ballsState().twinOn === 1, { timeout: 30000 });
    const twinText = await page.evaluate(() => Module.UTF8ToString(ballsState().twinSceneText));
    if (text) assert.equal(twinText, text);
    assert.match(await textOf(page, 'announce'), new RegExp(`^Twin started: ${twinText.replace(/[.+]/g, '\\$&')}\\.`));
    assert.equal((await stateOf(page)).tick, from);
    while ((await stateOf(page)).tick < ticks) await page.click('#step');
    const hashes = await textOf(page, 'study-twin-hashes');
    const main = `balls-sim ${scene ? `--scene '${scene}' ` : ''}--ticks ${ticks} --hash`;
    const twin = `balls-sim --scene '${twinText}' --ticks ${ticks} --hash`;
    assert.equal(hashes, `This world: ${simHash(scene, ticks)}, as ${main} gives. The twin: ${simHash(twinText, ticks)}, as ${twin} gives.`);
    // The first ticks, from both scenes' rows.
    const a = simEachTick(scene, ticks), b = simEachTick(twinText, ticks);
    let different = -1, apart = -1, apartBall = -1;
    for (let t = 0; t <= ticks; ++t) {
      for (let i = 0; i < a[t].length; ++i) {
        const p = a[t][i].slice(4, 7).map(Number), q = b[t][i].slice(4, 7).map(Number);
        if (different < 0 && a[t][i].slice(4, 7).join() !== b[t][i].slice(4, 7).join()) different = t;
        if (apart < 0 && Math.hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]) > Number(a[t][i][2])) { apart = t; apartBall = i; }
      }
    }
    assert.ok(different >= 0, 'the twin never differs');
    const state = await stateOf(page);
    assert.deepEqual([state.twinFirstDifferent, state.twinFirstApart], [different, apart], `${scene}: the first ticks`);
    const shown = await textOf(page, 'study-twin-text');
    assert.ok(shown.startsWith(`The positions first differed in a bit at tick ${different}; ` + (apart < 0
      ? 'no ball has yet stood more than its radius from its twin.'
      : `ball ${apartBall} first stood more than its radius from its twin at tick ${apart}.`)), shown);
    const heard = await page.evaluate(() => window.heard);
    assert.ok(heard.some((words) => words.endsWith(`The twin’s positions first differ in a bit at tick ${different}.`)), heard.join('\n'));
    if (apart >= 0) assert.ok(heard.some((words) => words.includes(`more than a radius apart at tick ${apart}, ball ${apartBall}.`)));
    assert.deepEqual(messages, []);
    await page.close();
  }
});

// A run reversed at tick N and run on N ticks: for the demo's scene, back
// to the last bit up to N = 33 and not from 34 (docs/physics.md, "No way
// back"), each state balls-sim --reverse-at N --ticks 2N gives; the page
// pauses there and says which, and a screen reader hears it.
test('a reversal comes back as balls-sim --reverse-at N --ticks 2N does', async () => {
  for (const { scene, tick, back } of [{ scene: '', tick: 33, back: true }, { scene: '', tick: 34, back: false }, { scene: 'grid=2', tick: 20, back: null }]) {
    const { page, messages } = await labPage(`#${scene ? `${scene}&` : ''}tick=${tick}`);
    await openStudy(page);
    await page.click('#study-reverse');
    assert.match(await textOf(page, 'announce'), new RegExp(`^Reversed at tick ${tick}: .* At tick ${2 * tick}, `));
    await page.click('#pause');
    await page.waitForFunction((n) => ballsState().tick >= n && ballsState().paused === 1, { timeout: 20000 }, 2 * tick);
    assert.deepEqual(await statusParts(page), { tick: 2 * tick, hash: simHash(scene, 2 * tick, '--reverse-at', String(tick)) });
    // balls-sim's rows: back to the bit when every position and negated
    // velocity equal tick 0's.
    const rows = sim(...sceneArgs(scene), '--ticks', String(2 * tick), '--every', String(2 * tick), '--reverse-at', String(tick))
      .trim().split('\n').slice(1).map((row) => row.split(','));
    const start = rows.filter((row) => row[0] === '0'), end = rows.filter((row) => row[0] === String(2 * tick));
    const exact = start.every((row, i) => row.slice(4, 7).join() === end[i].slice(4, 7).join() &&
      row.slice(7).every((v, k) => Object.is(-Number(v), Number(end[i][7 + k]))));
    if (back !== null) assert.equal(exact, back, `balls-sim at ${tick}`);
    const said = await textOf(page, 'study-reversal');
    assert.equal(await textOf(page, 'announce'), said);
    if (exact) {
      assert.equal(said, `At tick ${2 * tick}: back at its start (tick 0), to the last bit.`);
    } else {
      let far = 0, ball = 0;
      for (const [i, row] of start.entries()) {
        const d = Math.hypot(...[4, 5, 6].map((k) => Number(end[i][k]) - Number(row[k])));
        if (d > far) { far = d; ball = i; }
      }
      assert.match(said, new RegExp(`^At tick ${2 * tick}: not back at its start \\(tick 0\\)\\. It missed by [0-9.e-]+ units, farthest at ball ${ball}\\.$`));
      const missed = Number(said.match(/missed by ([0-9.e-]+)/)[1]);
      assert.ok(Math.abs(missed - far) <= 1e-12 * Math.max(1, far), `${missed} against ${far}`);
    }
    assert.deepEqual(messages, []);
    await page.close();
  }
});

// Beside the scene, when some ball moves farther in a tick than the whole
// reach across the smallest ball (from balls-sim's rows), with a link to
// the guide's section, which the site has; never for the demo's scene.
test('the lab says when contacts can pass unseen, and links to the guide', async () => {
  const anchor = readFileSync(path.join(site, 'guide/physics.html'), 'utf8');
  for (const { scene, tick } of [{ scene: '', tick: 500 }, { scene: 'sheet=7&grid=3&radius=5&velocity=5,5,5', tick: 30 }]) {
    const { page, messages } = await labPage(`#${scene ? `${scene}&` : ''}tick=${tick}`);
    const rows = sim(...sceneArgs(scene), '--ticks', String(tick)).trim().split('\n').slice(1)
      .map((row) => row.split(',')).filter((row) => row[0] === String(tick));
    const smallest = Math.min(...rows.map((row) => Number(row[2])));
    const passes = rows.some((row) => Math.hypot(...row.slice(7).map(Number)) > 2 * (Number(row[2]) + smallest));
    assert.equal(passes, scene !== '', 'the cases no longer show what they should');
    assert.equal(await page.$eval('#study-unseen', (notice) => notice.hidden), !passes, scene);
    if (passes) {
      assert.match(await page.$eval('#study-unseen span', (span) => span.textContent),
        new RegExp(`^Contacts can pass unseen: at tick ${tick}, ball \\d+ moves [0-9.]+, more than its reach across the smallest ball, [0-9.]+\\.$`));
      const href = await page.$eval('#study-unseen a', (a) => a.getAttribute('href'));
      const [file, id] = href.split('#');
      assert.equal(file, 'guide/physics.html');
      assert.ok(existsSync(path.join(site, file)) && anchor.includes(`id="${id}"`), `no #${id} in the guide`);
    }
    assert.deepEqual(messages, []);
    await page.close();
  }
});
