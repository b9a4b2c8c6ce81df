// The lab's graphs (web/graphs.js, in the built page.js), in the same
// browser as page.test.mjs (BALLS_BROWSER): known series drawn on a canvas
// of the test's own in the real page, their labels, axes and pixels; the
// lab's own graphs at densities 1, 2 and 3; and the window's length.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { serveSite, launchBrowser, openPage, repository } from './support.mjs';

let server, browser;
before(async () => {
  server = await serveSite();
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  server?.close();
});

// The page opened at an address (by default held: nothing ticks), once the
// program runs.
async function opened(address = '?hold=0', options) {
  const result = await openPage(browser, `${server.url}${address}`, options);
  await result.page.waitForFunction(() => window.ballsStats.firstFrame !== null, { timeout: 20000 });
  return result;
}

// A frame of the page, so that a resize's observers have run.
const settled = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));

const colors = ['#b3261e', '#0b5cad', '#1e7a34', '#7a4bb3', '#8a5a00', '#00708a'];

// Draws `lines` (each { name, values }: one value a tick from tick
// `first` on) on a canvas of its own, 100 CSS px high a line, through
// ballsGraphs, from a ring of `length` slots that starts at slot `at` and
// holds each tick's values side by side, as the lab's does. Gives what it
// drew, its text, and for each graph the rows of its plot where its line's
// colour is: all of them ([top, bottom]), and at its first and last column.
async function drawKnown(page, { first, lines, length = 300, at = 0 }) {
  return page.evaluate(async ({ first, lines, length, at, colors }) => {
    const canvas = document.createElement('canvas');
    canvas.style.cssText = `display: block; width: 360px; height: ${100 * lines.length}px`;
    document.body.append(canvas);
    const count = lines[0].values.length;
    const values = new Float64Array(length * lines.length), ticks = new Float64Array(length);
    for (let i = 0; i < count; ++i) {
      const slot = (at + i) % length;
      ticks[slot] = first + i;
      lines.forEach((line, n) => { values[slot * lines.length + n] = line.values[i]; });
    }
    const series = {
      length, count, newest: (at + count - 1) % length, ticks,
      lines: lines.map(({ name }, n) => ({ name, unit: '', values, offset: n, stride: lines.length })),
    };
    window.ballsGraphs.draw(canvas, series, { colors });
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    const drawn = window.ballsGraphs.drawn(canvas);
    const { data } = canvas.getContext('2d', { willReadFrequently: true }).getImageData(0, 0, canvas.width, canvas.height);
    const near = (x, y, [r, g, b]) => {
      const i = (y * canvas.width + x) * 4;
      return Math.abs(data[i] - r) + Math.abs(data[i + 1] - g) + Math.abs(data[i + 2] - b) < 40;
    };
    const pixels = drawn.graphs.map(({ plot }, n) => {
      const rgb = [1, 3, 5].map((c) => parseInt(colors[n].slice(c, c + 2), 16));
      const rows = [], columns = [];
      for (let x = Math.ceil(plot.left) + 1; x < plot.right; ++x) {
        for (let y = plot.top; y <= plot.bottom; ++y) {
          if (near(x, y, rgb)) {
            rows.push(y);
            columns[x] = [...(columns[x] || []), y];
          }
        }
      }
      const used = Object.keys(columns).map(Number);
      if (!used.length) return null;
      const middle = (x) => columns[x].reduce((a, b) => a + b, 0) / columns[x].length;
      return {
        rows: [Math.min(...rows), Math.max(...rows)], height: plot.bottom - plot.top,
        firstRow: middle(Math.min(...used)), lastRow: middle(Math.max(...used)),
      };
    });
    const text = window.ballsGraphs.describe(series);
    canvas.remove();
    return { drawn, pixels, text };
  }, { first, lines, length, at, colors });
}

// Labels in plain decimals (the minus sign as drawn), a whole number of
// equal steps of 1, 2 or 5 times a power of ten apart, counted in their
// last decimal place: their values.
function assertNiceLabels(labels, what) {
  assert.ok(labels.length >= 2, `${what}: ${labels}`);
  for (const label of labels) assert.match(label, /^−?\d+(\.\d+)?$/, `${what}: ${labels}`);
  const places = Math.max(...labels.map((label) => (label.split('.')[1] || '').length));
  const units = labels.map((label) => {
    const [whole, part = ''] = label.replace('−', '-').split('.');
    return BigInt(whole + part.padEnd(places, '0'));
  });
  const step = units[1] - units[0];
  assert.match(String(step), /^[125]0*$/, `${what}: ${labels}`);
  units.forEach((n, i) => assert.equal(n - units[0], BigInt(i) * step, `${what}: ${labels}`));
  return labels.map((label) => Number(label.replace('−', '-')));
}

const step96 = 2 ** -46; // the rounding step of a double from 64 to 128
const ring = 300;

// A value a tick, over the ring's 300 ticks.
const each = (f) => Array.from({ length: ring }, (_, i) => f(i));

test('a range within the rounding is drawn flat and counted in steps; one beyond it, and real changes, on nice axes', async () => {
  const { page, messages } = await opened();
  // Ticks 701 to 1000, through a ring that wraps: as the lab's at tick 1000.
  const lines = [
    // 96 and up to 5 steps above it, up and down from tick to tick.
    { name: 'energy within its rounding', values: each((i) => 96 + ((i * 7) % 6) * step96),
      note: 'changes by 5 steps of 2⁻⁴⁶ only', labels: ['96'],
      said: 'energy within its rounding 96: it changes by 5 steps of 2 to the power -46 only, in its rounding' },
    // Either side of 128, where the step doubles: 3 steps of 2⁻⁴⁶ below it,
    // 1 of 2⁻⁴⁵ above.
    { name: 'across a power of two', values: each((i) => [128 - 3 * 2 ** -46, 128, 128 + 2 ** -45][i % 3]),
      note: 'changes by 4 steps of 2⁻⁴⁶ to 2⁻⁴⁵ only', labels: ['128'],
      said: 'across a power of two 128: it changes by 4 steps of 2 to the power -46 to 2 to the power -45 only, in its rounding' },
    { name: 'none at all', values: each(() => -64), note: 'does not change', labels: ['−64'],
      said: 'none at all -64 throughout' },
    // 65 steps: past the rounding, so drawn to scale.
    { name: 'beyond the rounding', values: each((i) => 96 + (i % 2) * 65 * step96), note: '' },
    // A real change of a few tenths: labels in tenths, as decimals print them.
    { name: 'tenths', values: each((i) => 0.31 + 0.28 * ((i * 37) % 300) / 299), note: '' },
    // Momentum turned by walls: from -65.3273 to 64, in steps.
    { name: 'momentum', values: each((i) => [64, 51.3150, -65.3273, -26.2253, 11.0186][Math.floor(i / 60)]), note: '',
      said: 'momentum from -65.3273 to 64' },
  ];
  const { drawn, pixels, text } = await drawKnown(page, { first: 701, lines, at: 123 });
  assert.equal(drawn.graphs.length, lines.length);
  lines.forEach(({ name, note, labels, said }, n) => {
    const graph = drawn.graphs[n];
    assert.equal(graph.note, note, name);
    if (labels) {
      assert.deepEqual(graph.valueLabels, labels, name);
      // One flat line, no spike: the line's rows span its width, 2 pixels.
      assert.ok(pixels[n].rows[1] - pixels[n].rows[0] <= 2, `${name}: the line spans rows ${pixels[n].rows}`);
    } else {
      const numbers = assertNiceLabels(graph.valueLabels, name);
      const values = lines[n].values;
      assert.ok(numbers[0] <= Math.min(...values) && numbers.at(-1) >= Math.max(...values), `${name}: ${graph.valueLabels}`);
      assert.ok(pixels[n].rows[1] - pixels[n].rows[0] >= 0.45 * pixels[n].height, `${name}: the line spans rows ${pixels[n].rows}`);
    }
    if (said) assert.ok(text.includes(said), `${name}: ${text}`);
    // The time axis in ticks: 750 to 1000, within 701 to 1000.
    const times = assertNiceLabels(graph.timeLabels, `${name}, time`);
    assert.ok(times[0] >= 701 && times.at(-1) === 1000, `${name}: ${graph.timeLabels}`);
  });
  assert.deepEqual(drawn.graphs[4].valueLabels, ['0.3', '0.4', '0.5', '0.6']);
  const momentum = assertNiceLabels(drawn.graphs[5].valueLabels, 'momentum');
  assert.ok(momentum[0] < 0 && momentum.includes(0), `momentum: ${momentum}`);
  assert.match(text, /^Over the last 300 ticks, 701 to 1000: /);
  assert.deepEqual(messages, []);
  await page.close();
});

// Energy lost in collisions of restitution below 1: on an axis of the
// data, plain decimals, from zero once the data falls to a half or less,
// and the fall drawn across most of the plot's height.
test('a falling energy is drawn to a scale that shows the fall', async () => {
  const { page, messages } = await opened();
  const cases = [
    { name: 'a tenth lost', values: each((i) => 96 - 9.6 * (i / 299) ** 0.5), from: (first) => first > 0 },
    { name: 'more than half lost', values: each((i) => 96 * 0.9975 ** i), from: (first) => first === 0 },
    { name: 'a little, at 48', values: each((i) => 50.9085 - 2.4981 * (i > 60) - 0.0003 * (i > 200)), from: (first) => first > 40 },
  ];
  const { drawn, pixels, text } = await drawKnown(page, { first: 0, lines: cases.map(({ name, values }) => ({ name, values })) });
  cases.forEach(({ name, values, from }, n) => {
    const graph = drawn.graphs[n];
    assert.equal(graph.note, '', name);
    const numbers = assertNiceLabels(graph.valueLabels, name);
    assert.ok(from(numbers[0]), `${name}: ${graph.valueLabels}`);
    assert.ok(numbers[0] <= Math.min(...values) && numbers.at(-1) >= Math.max(...values), `${name}: ${graph.valueLabels}`);
    assert.ok(pixels[n].rows[1] - pixels[n].rows[0] >= 0.45 * pixels[n].height, `${name}: the line spans rows ${pixels[n].rows}`);
    assert.ok(pixels[n].firstRow < pixels[n].lastRow - 0.3 * pixels[n].height, `${name}: not falling, ${JSON.stringify(pixels[n])}`);
    assert.deepEqual(assertNiceLabels(graph.timeLabels, `${name}, time`).slice(0, 1), [0], name);
  });
  assert.match(text, /^Over the last 300 ticks, 0 to 299: a tenth lost from 86\.4 to 96; /);
  assert.deepEqual(messages, []);
  await page.close();
});

// The text counts the ticks it covers, the ring partly filled.
test("the graphs' text counts its ticks", async () => {
  const { page, messages } = await opened();
  for (const [count, first, said] of [
    [1, 0, 'At tick 0: e 96.'],
    [2, 0, 'Over the last 2 ticks, 0 to 1: e 96 throughout.'],
    [300, 701, 'Over the last 300 ticks, 701 to 1000: e 96 throughout.'],
  ]) {
    const { text, drawn } = await drawKnown(page, { first, lines: [{ name: 'e', values: Array(count).fill(96) }], at: 299 });
    assert.equal(text, said, `${count} ticks`);
    assert.deepEqual(drawn.graphs[0].valueLabels, ['96'], `${count} ticks`);
  }
  assert.deepEqual(messages, []);
  await page.close();
});

// The lab's canvas: its bitmap at its CSS size times the density, and
// sharp: its axis one device pixel a CSS pixel wide, not smeared over a
// neighbour. (A page a density: Chromium's emulated density, changed on an
// open page, changes no media query of the density.)
test("the lab's graphs are drawn at the screen's pixel density", async () => {
  for (const scale of [1, 2, 3]) {
    const { page, messages } = await opened('#tick=400', { scale });
    await settled(page);
    const { ratio, width, height, css, axis } = await page.$eval('#lab-graphs', (canvas) => {
      const box = canvas.getBoundingClientRect();
      // The value axis, half way between two labels of momentum x.
      const { plot, valueLabels } = window.ballsGraphs.drawn(canvas).graphs[1];
      const row = Math.round(plot.bottom - (plot.bottom - plot.top) / (valueLabels.length - 1) / 2);
      const { data } = canvas.getContext('2d').getImageData(0, row, Math.ceil(plot.left) + 2, 1);
      // The axis's colour (#4a5865) at its full strength, right of the labels.
      let axis = 0;
      for (let x = Math.ceil(plot.left) - 4; x < Math.ceil(plot.left) + 2; ++x) {
        axis += Math.abs(data[x * 4] - 0x4a) + Math.abs(data[x * 4 + 1] - 0x58) + Math.abs(data[x * 4 + 2] - 0x65) < 24;
      }
      return { ratio: devicePixelRatio, width: canvas.width, height: canvas.height, css: [box.width, box.height], axis };
    });
    assert.equal(ratio, scale);
    assert.deepEqual([width, height], css.map((v) => Math.round(v * scale)), `at ${scale}`);
    assert.equal(axis, scale, `at ${scale}: the axis ${axis} pixels wide`);
    assert.deepEqual(messages, []);
    await page.close();
  }
});

// The window's length, pinned: the ticks that the graphs show.
test("the graphs' window is 300 ticks", async () => {
  const header = path.join(repository, 'world/totals_history.h');
  const where = "The graphs' window is 300 ticks: TotalsHistory::kLength in world/totals_history.h. If it " +
    "changes, change the lab's heading (web/index.html), docs/web.md, and this test";
  assert.equal(Number(readFileSync(header, 'utf8').match(/kLength = (\d+);/)?.[1]), 300, where);
  const { page, messages } = await opened('#tick=1000');
  assert.match(await page.$eval('#lab-graphs-text', (p) => p.textContent), /^Over the last 300 ticks, 701 to 1000: /, where);
  assert.match(await page.$eval('#lab-graphs', (canvas) => canvas.previousElementSibling.textContent), /\b300 ticks\b/, where);
  const times = await page.$eval('#lab-graphs', (canvas) => window.ballsGraphs.drawn(canvas).graphs.map((graph) => graph.timeLabels));
  for (const labels of times) {
    assert.ok(Number(labels[0]) >= 701 && labels.at(-1) === '1000', `${labels}: ${where}`);
  }
  assert.deepEqual(messages, []);
  await page.close();
});
