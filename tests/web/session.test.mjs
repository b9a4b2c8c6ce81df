// The page as a view of the program's one session, in the same browser as
// page.test.mjs (BALLS_BROWSER): the calls from the page's script into the
// module per tick with the lab open, counted by wrapping every function the
// module gives (Module._*) before the program starts; the timer, never
// armed twice and not at all while paused; a far tick that opens in slices
// while the page answers keys, shows its progress and stops on Cancel or
// Escape at a state equal to the native balls-sim's (BALLS_SIM); the
// addresses the page refuses, each with its notice; and a scene's text
// read once when an address opens it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { serveSite, launchBrowser, nativeHash } from './support.mjs';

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
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const textOf = (page, id) => page.$eval(`#${id}`, (element) => element.textContent);
const stateOf = (page) => page.evaluate(() => window.ballsState());
const statusParts = async (page) => {
  const [, tick, hash] = (await textOf(page, 'status')).match(/^tick (\d+) · .* · state ([0-9a-f]{16})$/);
  return { tick: Number(tick), hash };
};

// Before any script of the page runs: every function that the module puts
// on Module (its exports, _ballsStep and the rest, as Emscripten assigns
// them, lazily or not) counted on each call from the page's script, by
// name; and every timeout of the tick's period (40 ms times 1, 2, 4 or 8)
// pending at once, at most.
function counting() {
  const calls = { count: 0, byName: {} };
  window.ballsCalls = calls;
  const wrap = (name, fn) => {
    if (fn.counted) return fn;
    const counted = function (...args) {
      calls.count += 1;
      calls.byName[name] = (calls.byName[name] || 0) + 1;
      return fn.apply(this, args);
    };
    counted.counted = true;
    return counted;
  };
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set(value) {
      if (value === module) return; // balls.js's own `var Module = Module`
      for (const key of Object.keys(value)) {
        if (key.startsWith('_') && typeof value[key] === 'function') value[key] = wrap(key, value[key]);
      }
      module = new Proxy(value, {
        set(target, key, fn) {
          target[key] = typeof key === 'string' && key.startsWith('_') && typeof fn === 'function' ? wrap(key, fn) : fn;
          return true;
        },
      });
    },
  });
  const timers = { pending: new Set(), most: 0 };
  window.ballsTimers = timers;
  const setTimeoutBefore = window.setTimeout;
  const clearTimeoutBefore = window.clearTimeout;
  window.setTimeout = function (callback, delay, ...rest) {
    if (!(delay > 0 && [40, 80, 160, 320].includes(delay))) return setTimeoutBefore.call(window, callback, delay, ...rest);
    const id = setTimeoutBefore.call(window, (...args) => {
      timers.pending.delete(id);
      callback(...args);
    }, delay, ...rest);
    timers.pending.add(id);
    timers.most = Math.max(timers.most, timers.pending.size);
    return id;
  };
  window.clearTimeout = function (id) {
    timers.pending.delete(id);
    return clearTimeoutBefore.call(window, id);
  };
}

// A page of the site at that address, counted from its start; resolved
// once the program runs (its first frame), unless `started` is false.
async function countedPage(address = '', { started = true } = {}) {
  const page = await browser.newPage();
  const messages = [];
  page.on('console', (message) => messages.push(`${message.type()}: ${message.text()}`));
  page.on('pageerror', (error) => messages.push(`pageerror: ${error.message}`));
  await page.setViewport({ width: 1000, height: 800 });
  await page.evaluateOnNewDocument(counting);
  await page.goto(`${server.url}${address}`, { waitUntil: 'load' });
  if (started) await page.waitForFunction(() => window.ballsStats.firstFrame !== null, { timeout: 20000 });
  return { page, messages };
}

const callsOf = (page) => page.evaluate(() => ({ ...window.ballsCalls, byName: { ...window.ballsCalls.byName } }));

// The design allows at most 3 calls into the module a tick with the lab
// open (the page reads each tick from the snapshot, and today makes none);
// a selected ball's numbers and the graphs are shown every tick.
test('the page makes at most 3 calls into the module a tick with the lab open', async () => {
  const { page, messages } = await countedPage();
  assert.equal(await page.$eval('#lab', (lab) => lab.open), true, 'the lab is folded');
  const startup = await callsOf(page);
  assert.ok(startup.byName._main === 1 && startup.byName._ballsState >= 1, `the count saw none of the start: ${JSON.stringify(startup)}`);
  await page.focus('#canvas');
  await page.keyboard.press(']'); // ball 0, whose numbers show every tick
  await page.waitForFunction(() => window.ballsStats.ticks >= 5, { timeout: 20000 });
  const from = { calls: await callsOf(page), state: await stateOf(page) };
  assert.equal(from.state.selected, 0);
  await page.waitForFunction((n) => window.ballsStats.ticks >= n, { timeout: 20000 }, from.state.tick + 40);
  const to = { calls: await callsOf(page), state: await stateOf(page) };
  const ticks = to.state.tick - from.state.tick;
  const made = Object.entries(to.calls.byName).map(([name, n]) => [name, n - (from.calls.byName[name] || 0)]).filter(([, n]) => n > 0);
  const perTick = (to.calls.count - from.calls.count) / ticks;
  console.log(`calls into the module a tick with the lab open: ${perTick} over ${ticks} ticks ${JSON.stringify(made)}`);
  assert.ok(perTick <= 3, `${perTick} calls a tick: ${JSON.stringify(made)}`);
  // What was shown is the session's: the ball's numbers at the tick shown.
  await page.keyboard.press(' ');
  await sleep(100);
  const { tick, hash } = await statusParts(page);
  assert.equal(hash, nativeHash(tick));
  const row = sim('--ticks', String(tick)).trim().split('\n').find((line) => line.startsWith(`${tick},0,`)).split(',');
  assert.equal(await page.$eval('#lab-ball dl dd:nth-of-type(4)', (dd) => dd.textContent), `${row[4]}, ${row[5]}, ${row[6]}`);
  assert.deepEqual(messages, []);
  await page.close();
});

// With every option of the lab's study on (web/lab_study.js): the twin,
// every ball's numbers (written only while paused), a selected ball and a
// reversal long past, and every kind of the overlay, every ball's, that the
// view shows over the world (its paths kept by the session), a tick still
// makes no call into the module: the snapshot carries all of it.
test("the lab's study and overlay, every option on, make no call into the module a tick", async () => {
  const { page, messages } = await countedPage('#tick=3&show=velocity-all,momentum-all,exchanges,centre,paths-all');
  await page.click('#study summary');
  await page.waitForSelector('#study-twin', { timeout: 20000 });
  await page.click('#study-twin');
  await page.waitForFunction(() => ballsState().twinOn === 1 && !ballsState().seeking, { timeout: 20000 });
  await page.click('#study-reverse'); // back at tick 6, paused there
  await page.click('#pause');
  await page.waitForFunction(() => ballsState().paused === 1 && ballsState().tick === 6, { timeout: 20000 });
  await page.click('#study-rows-toggle');
  await page.focus('#canvas');
  await page.keyboard.press(']');
  await page.click('#pause');
  await page.waitForFunction(() => window.ballsStats.ticks >= 10, { timeout: 20000 });
  const from = { calls: await callsOf(page), state: await stateOf(page) };
  // Every ball's numbers asked for, and written only once paused.
  assert.deepEqual([from.state.twinOn, from.state.rowsShown, from.state.selected, from.state.reversed, from.state.overlay],
    [1, 0, 0, 1, 2 | 8 | 16 | 32 | 128]); // web/lab_overlay.h's bits for the kinds shown
  assert.equal(await page.$eval('#study-rows-note', (note) => note.hidden), false);
  await page.waitForFunction((n) => window.ballsStats.ticks >= n, { timeout: 20000 }, from.state.tick + 40);
  const to = { calls: await callsOf(page), state: await stateOf(page) };
  const made = Object.entries(to.calls.byName).map(([name, n]) => [name, n - (from.calls.byName[name] || 0)]).filter(([, n]) => n > 0);
  assert.equal(to.calls.count - from.calls.count, 0, `over ${to.state.tick - from.state.tick} ticks: ${JSON.stringify(made)}`);
  // And what it showed was that tick's.
  await page.keyboard.press(' ');
  await sleep(100);
  const { tick, hash } = await statusParts(page);
  assert.equal(hash, sim('--reverse-at', '3', '--ticks', String(tick), '--hash').trim());
  const row = sim('--reverse-at', '3', '--ticks', String(tick)).trim().split('\n').find((line) => line.startsWith(`${tick},0,`)).split(',');
  assert.deepEqual(await page.$$eval('#study-rows-body tr:first-child td', (cells) => cells.slice(2, 5).map((cell) => cell.textContent)), row.slice(4, 7));
  assert.deepEqual(messages, []);
  await page.close();
});

// One tick armed at a time, whatever the keys do: pausing arms none (the
// armed one runs out doing nothing), resuming arms one, at the speed
// chosen.
test('the timer arms one tick at a time, and none while paused', async () => {
  const { page, messages } = await countedPage();
  await page.waitForFunction(() => window.ballsStats.ticks >= 3, { timeout: 20000 });
  await page.focus('#canvas');
  for (let i = 0; i < 9; ++i) {
    await page.keyboard.press(' ');
    await sleep(i * 7);
  }
  // Nine presses: paused.
  await sleep(400);
  const paused = await stateOf(page);
  assert.equal(paused.paused, 1);
  assert.equal(await page.evaluate(() => window.ballsTimers.pending.size), 0, 'a tick is armed while paused');
  await sleep(300);
  assert.equal((await stateOf(page)).tick, paused.tick, 'ticks ran while paused');
  await page.keyboard.press(' ');
  assert.equal(await page.evaluate(() => window.ballsTimers.pending.size), 1, 'resuming armed no tick');
  await page.waitForFunction((n) => window.ballsStats.ticks >= n, { timeout: 20000 }, paused.tick + 10);
  assert.equal(await page.evaluate(() => window.ballsTimers.most), 1, 'two ticks were armed at once');
  const { tick, hash } = (await page.keyboard.press(' '), await sleep(100), await statusParts(page));
  assert.equal(hash, nativeHash(tick));
  assert.deepEqual(messages, []);
  await page.close();
});

// A far tick: the page answers every key within 200 ms while it works
// (from the key's event time to its handler), shows the tick reached of the
// tick asked for, and Cancel or Escape stops it at the tick reached, paused,
// with the address and the hash of that tick, balls-sim's.
test('a far tick opens in slices, answers keys, shows its progress and stops on Cancel or Escape', async () => {
  const asked = 100000000;
  for (const [way, stop] of [['Cancel', (page) => page.click('#lab-seek-cancel')], ['Escape', (page) => page.keyboard.press('Escape')]]) {
    const { page, messages } = await countedPage(`#tick=${asked}`, { started: false });
    await page.waitForFunction(() => window.ballsState && window.ballsState().seeking === 1, { timeout: 20000 });
    // Each key's wait: from its event's time to its handler, and from the
    // moment this test sent it (one clock, the system's) to its handler.
    await page.evaluate(() => {
      window.keyWaits = [];
      document.addEventListener('keydown', (event) => window.keyWaits.push([performance.now() - event.timeStamp, Date.now()]));
    });
    const reached = [], sent = [];
    for (let i = 0; i < 10; ++i) {
      sent.push(Date.now());
      await page.keyboard.press('q'); // a key the page leaves alone
      reached.push((await stateOf(page)).tick);
      await sleep(80);
    }
    const waits = (await page.evaluate(() => window.keyWaits)).map(([queued, handled], i) => Math.max(queued, handled - sent[i]));
    console.log(`${way}: keys answered after ${waits.map((w) => w.toFixed(1)).join(', ')} ms, at ticks ${reached.join(', ')}`);
    assert.equal(waits.length, 10, way);
    assert.ok(Math.max(...waits) < 200, `${way}: a key waited ${Math.max(...waits)} ms`);
    assert.ok(reached.every((tick, i) => i === 0 || tick > reached[i - 1]), `${way}: the ticks stood still: ${reached}`);
    const progress = await page.evaluate(() => ({
      hidden: document.getElementById('lab-seek').hidden,
      label: document.getElementById('lab-seek-label').textContent,
      value: document.getElementById('lab-seek-bar').value,
      labelled: document.getElementById('lab-seek-bar').labels[0]?.id,
    }));
    assert.equal(progress.hidden, false, way);
    assert.equal(progress.labelled, 'lab-seek-label', way);
    const [, toward, at] = progress.label.match(/^Opening tick (\d+): at tick (\d+)$/) ?? [];
    assert.equal(Number(toward), asked, `${way}: ${progress.label}`);
    assert.ok(Number(at) > 0 && progress.value > 0 && progress.value < 1, `${way}: ${JSON.stringify(progress)}`);
    assert.equal(progress.value.toFixed(6), (Number(at) / asked).toFixed(6), way);

    await stop(page);
    await sleep(200);
    const stopped = await stateOf(page);
    assert.equal(stopped.seeking, 0, way);
    assert.equal(stopped.paused, 1, way);
    assert.ok(stopped.tick > 0 && stopped.tick < asked, `${way}: at tick ${stopped.tick}`);
    await sleep(200);
    assert.equal((await stateOf(page)).tick, stopped.tick, `${way}: it went on after stopping`);
    assert.deepEqual(await statusParts(page), { tick: stopped.tick, hash: nativeHash(stopped.tick) }, way);
    assert.equal(await page.evaluate(() => location.hash), `#tick=${stopped.tick}`, way);
    assert.equal(await page.$eval('#lab-seek', (element) => element.hidden), true, way);
    assert.equal(await textOf(page, 'pause'), 'Resume', way);
    assert.deepEqual(messages, [], way);
    await page.close();
  }
});

// Addresses the page refuses: a view that isn't two finite angles (as
// floats: 1e300 is none), a tick that isn't a whole number from 0 to 10^9,
// a hold beyond that: the rest of the address (the demo's own scene,
// running, for a tick; its tick, paused, for a view), with a notice that
// quotes at most 80 characters of what it ignored, and says why; the
// refused part never written back. Up to 10^9 is taken.
test('the page refuses views and ticks it cannot open, and says why', async () => {
  const long = 'x'.repeat(200);
  const cases = [
    { address: '#tick=10&view=1e300,1e300', ignored: 'view=1e300,1e300', at: 10, says: /view must be two angles in degrees, x and y, not '1e300,1e300'/ },
    { address: '#tick=10&view=NaN,5', ignored: 'view=NaN,5', at: 10, says: /view must be two angles/ },
    { address: '#tick=10&view=Infinity,0', ignored: 'view=Infinity,0', at: 10, says: /view must be two angles/ },
    { address: '#tick=10&view=-3.5e38,0', ignored: 'view=-3.5e38,0', at: 10, says: /view must be two angles/ },
    { address: '#tick=1000000001', says: /tick must be a whole number of ticks from 0 to 1000000000, not '1000000001'/ },
    { address: '#tick=4O', says: /tick must be a whole number of ticks from 0 to 1000000000, not '4O'/ },
    { address: '#tick=-1', says: /tick must be a whole number/ },
    { address: '#tick=1.5', says: /tick must be a whole number/ },
    { address: `#tick=${long}`, says: /tick must be a whole number/ },
    { address: '?hold=1000000001', says: /hold must be a whole number of ticks from 0 to 1000000000/ },
    { address: '?hold=4O', says: /hold must be a whole number/ },
  ];
  for (const { address, says, ignored = address.replace(/^[#?]/, ''), at } of cases) {
    const { page, messages } = await countedPage(address, { started: false });
    // Once the page has begun: refused, or (wrongly) opening a far tick.
    await page.waitForFunction(() => window.ballsState && (window.ballsStats.firstFrame !== null || window.ballsState().seeking),
      { timeout: 20000 });
    const notice = await page.$eval('#lab-notice', (element) => ({ hidden: element.hidden, text: element.textContent }));
    assert.equal(notice.hidden, false, `${address}: taken`);
    assert.match(notice.text, says, address);
    const [, quoted] = notice.text.match(/asked for “([^”]*)”/) ?? [];
    assert.equal(quoted, ignored.length > 80 ? `${ignored.slice(0, 80)}…` : ignored, address);
    assert.ok(!/'x{81}/.test(notice.text), `${address}: ${notice.text}`);
    // The demo's own scene, running (or paused at the tick it gave), the
    // view finite, and the address as the page writes it, paused: the tick
    // alone.
    if (at === undefined) {
      await page.waitForFunction(() => window.ballsStats.ticks >= 3, { timeout: 20000 });
      await page.focus('#canvas');
      await page.keyboard.press(' ');
      await sleep(100);
    }
    const state = await stateOf(page);
    assert.ok(Number.isFinite(state.angleX) && Number.isFinite(state.angleY), address);
    if (at !== undefined) assert.equal(state.tick, at, address);
    assert.deepEqual(await statusParts(page), { tick: state.tick, hash: nativeHash(state.tick) }, address);
    assert.equal(await page.evaluate(() => location.hash), `#tick=${state.tick}`, address);
    assert.deepEqual(messages, [], address);
    await page.close();
  }
  // The farthest tick is taken, and opens as far ticks do.
  const { page } = await countedPage('#tick=1000000000', { started: false });
  await page.waitForFunction(() => window.ballsState && window.ballsState().seeking === 1, { timeout: 20000 });
  assert.match(await textOf(page, 'lab-seek-label'), /^Opening tick 1000000000: at tick \d+$/);
  assert.equal(await page.$eval('#lab-notice', (element) => element.hidden), true);
  await page.close();
});

// An address with a scene and a tick reads the scene's text once: the one
// command that reads a scene (ballsSetScene, web/lab.cpp) is called once,
// and the moment is balls-sim's.
test("an address's scene is read once", async () => {
  const scene = 'sheet=6&restitution=0.5';
  const { page, messages } = await countedPage(`#${scene}&tick=1000`);
  await page.waitForFunction(() => window.ballsState().seeking === 0 && window.ballsState().tick === 1000, { timeout: 20000 });
  const { byName } = await callsOf(page);
  assert.equal(byName._ballsSetScene, 1, JSON.stringify(byName));
  assert.deepEqual(await statusParts(page), { tick: 1000, hash: sim('--scene', scene, '--ticks', '1000', '--hash').trim() });
  assert.deepEqual(messages, []);
  await page.close();
});
