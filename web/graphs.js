// The lab's graphs (lab.js calls them): each total over the window of ticks
// that a ring holds, on a canvas at the screen's own pixels, and the same in
// words for the canvas's text alternative. Nothing here knows the world:
//
//   ballsGraphs.draw(canvas, series, options)  draws one graph a line, one
//     under the other, and returns what it drew (below); it draws again by
//     itself when the canvas's size or the pixel density changes. The
//     canvas's width and height are set by CSS; its bitmap follows them.
//   ballsGraphs.describe(series)  the ranges and the rounding, in words.
//
// series, read as it is at each call (keep one and update it in place):
//   length  the ring's room, in ticks: the time axis spans that many
//   count   how many of its slots hold a tick, 0 to length
//   newest  the slot of the newest
//   ticks   each slot's tick number (an array of numbers or of BigInts)
//   lines   one a graph: { name, unit, values, offset, stride }, slot i's
//           value being values[offset + i * stride] (a Float64Array view;
//           the lab's holds a tick's four totals side by side, stride 4)
// options (optional): { colors: a CSS colour a line }
//
// draw returns, and ballsGraphs.drawn(canvas) gives for the last drawing,
// { width, height, graphs: [{ title, note, valueLabels, timeLabels,
// plot: { left, right, top, bottom } }] }: the text of each label as drawn
// (note, the rounding's, is '' but for a flat line), and the plot's box in
// the bitmap's pixels.
'use strict';

window.ballsGraphs = (() => {
  // A range of at most this many rounding steps of its largest value is
  // drawn flat. A total of n terms summed one after the other is rounded up
  // to n times, each time by at most half a step of the sum, so two totals
  // of the same motion can lie up to n steps apart with nothing moving: 53
  // for the demo's 53 balls, and 64 is the next power of two. (In the
  // demo's first 20 000 ticks, no 300 ticks of its energy span more than 6
  // steps.) A real change in the lab's totals is billions of steps.
  const kRoundingSteps = 64;

  // A double's bits, for the step between it and its neighbours.
  const bits = new DataView(new ArrayBuffer(8));
  // The power of two of v's rounding step (its unit in the last place).
  const stepPower = (v) => {
    bits.setFloat64(0, v);
    return Math.max((bits.getUint16(0) >> 4) & 0x7ff, 1) - 1075;
  };
  // v's place in the order of the doubles: two places differ by the number
  // of steps between their doubles.
  const place = (v) => {
    bits.setFloat64(0, v);
    const b = bits.getBigInt64(0);
    return b < 0n ? -(b & 0x7fffffffffffffffn) : b;
  };
  // For a range no wider than its rounding: { steps, powers }, the number of
  // steps from low to high and the powers of two of its steps (two when the
  // range crosses a power of two); otherwise null.
  function rounding(low, high) {
    const large = Math.max(Math.abs(low), Math.abs(high));
    if (!(high - low <= kRoundingSteps * 2 ** stepPower(large))) return null;
    const small = low <= 0 && high >= 0 ? 0 : Math.min(Math.abs(low), Math.abs(high));
    const powers = [...new Set([stepPower(small), stepPower(large)])];
    return { steps: Number(place(high) - place(low)), powers };
  }
  const superscript = (n) => String(n).replace(/./g, (c) => '⁻⁰¹²³⁴⁵⁶⁷⁸⁹'['-0123456789'.indexOf(c)]);
  // "changes by 5 steps of 2⁻⁴⁶ only", drawn (2⁻⁴⁶) or said ("2 to the power -46").
  const changes = ({ steps, powers }, power) => (steps
    ? `changes by ${steps} step${steps > 1 ? 's' : ''} of ${powers.map(power).join(' to ')} only`
    : 'does not change');

  const slotOf = (series, i) => (series.newest - series.count + 1 + i + series.length) % series.length;
  const tickAt = (series, i) => Number(series.ticks[slotOf(series, i)]);
  const valueAt = (line, slot) => line.values[line.offset + slot * line.stride];
  // A line's range over the ticks held, its rounding (or null), and the
  // text of its numbers: to 6 significant digits, or as many more as tell
  // low from high; within the rounding, the middle of the range to 12.
  function look(series, line) {
    let low = Infinity, high = -Infinity, precision = 6;
    for (let i = 0; i < series.count; ++i) {
      const v = valueAt(line, slotOf(series, i));
      if (v < low) low = v;
      if (v > high) high = v;
    }
    const flat = rounding(low, high);
    const round = (v, digits) => String(Number(v.toPrecision(digits)));
    while (precision < 17 && round(low, precision) === round(high, precision) && low !== high) ++precision;
    return { low, high, flat, text: (v) => (flat ? round((low + high) / 2, 12) : round(v, precision)) };
  }

  // An axis over [low, high] in at most `most` equal parts of 1, 2 or 5
  // times a power of ten (of at least 1 for `whole`), its ends on them:
  // { first, last, at(n), text(n) } for the labels first ... last (counted
  // from first: past 2⁵³, ++n would stand still).
  function axis(low, high, most, whole) {
    let m = 1, k = Math.floor(Math.log10(Math.max(high - low, 1e-300) / most));
    if (whole) k = Math.max(k, 0);
    for (;;) {
      // m × 10^k as the nearest double to the decimal, so that toFixed
      // prints it as it is.
      const at = (n) => (k >= 0 ? n * m * 10 ** k : (n * m) / 10 ** -k);
      // (Within a billionth of a step: the division's rounding.)
      const a = (whole ? Math.ceil : Math.floor)(low / at(1) + (whole ? -1e-9 : 1e-9));
      const b = (whole ? Math.floor : Math.ceil)(high / at(1) + (whole ? 1e-9 : -1e-9));
      if (b - a <= most) return { first: a, last: b, at, text: (n) => at(n).toFixed(Math.max(0, -k)).replace('-', '−') };
      [m, k] = m === 1 ? [2, k] : m === 2 ? [5, k] : [1, k + 1];
    }
  }

  const colors = ['#b3261e', '#0b5cad', '#1e7a34', '#7a4bb3'], ink = '#4a5865';
  // Each canvas's context (drawn by the processor: a small canvas redrawn
  // every tick costs the browser's graphics path more than it saves, in
  // headless Chromium 2.5 ticks a second of 25), its last series, and its
  // device pixels per CSS pixel.
  const canvases = new WeakMap();
  function stateOf(canvas) {
    let state = canvases.get(canvas);
    if (state) return state;
    state = { context: canvas.getContext('2d', { willReadFrequently: true }), series: null, scale: devicePixelRatio };
    canvases.set(canvas, state);
    // The bitmap at the canvas's size in CSS pixels times the density, as
    // the page's view (page.js), drawn again when either changes: the size
    // as the browser observes it, the density through a media query of the
    // density now, made anew after each change. (The size in device pixels
    // that the browser can also observe is not the emulated density's.)
    let css = [0, 0];
    const fit = () => {
      const width = Math.round(css[0] * devicePixelRatio), height = Math.round(css[1] * devicePixelRatio);
      state.scale = devicePixelRatio;
      if (canvas.width !== width || canvas.height !== height) Object.assign(canvas, { width, height });
      if (state.series) paint(canvas, state);
    };
    new ResizeObserver(([{ contentBoxSize: [box] }]) => {
      css = [box.inlineSize, box.blockSize];
      fit();
    }).observe(canvas);
    const watch = () => matchMedia(`(resolution: ${devicePixelRatio}dppx)`).addEventListener('change', () => {
      fit();
      watch();
    }, { once: true });
    watch();
    return state;
  }

  function paint(canvas, state) {
    const { context: g, series, options = {} } = state;
    const { width, height } = canvas;
    const drawn = { width, height, graphs: [] };
    g.clearRect(0, 0, width, height);
    if (!series.count || !width || !height) return (state.drawn = drawn);
    const u = state.scale; // device pixels a CSS pixel
    const px = (css) => Math.round(css * u);
    const thin = Math.max(1, px(1)), crisp = (v) => Math.round(v) + (thin % 2) / 2;
    g.font = `${px(10)}px system-ui, sans-serif`;
    g.lineJoin = 'round';
    const start = tickAt(series, 0), span = Math.max(1, series.length - 1);
    series.lines.forEach((line, index) => {
      const top = Math.round((index * height) / series.lines.length);
      const bottom = Math.round(((index + 1) * height) / series.lines.length);
      const plot = { top: top + px(23), bottom: bottom - px(15), left: 0, right: width - px(10) };
      const { low, high, flat, text } = look(series, line);
      if (!(high - low < Infinity)) return; // a value not finite: no axis
      const color = (options.colors || colors)[index];
      // The value axis: a label at the flat line, or the nice steps'.
      let labels, y;
      if (flat) {
        const middle = crisp((plot.top + plot.bottom) / 2);
        labels = [[text().replace('-', '−'), middle]];
        y = () => middle;
      } else {
        let lo = low, hi = high;
        // From zero where that at most doubles the axis, so the plot still
        // spends half its height on the data: the energy falling to a half.
        if (lo > 0 && lo <= hi / 2) lo = 0;
        if (hi < 0 && hi >= lo / 2) hi = 0;
        const a = axis(lo, hi, Math.max(2, Math.floor((plot.bottom - plot.top) / px(18))));
        const from = a.at(a.first), to = a.at(a.last);
        y = (v) => plot.bottom - ((v - from) / (to - from)) * (plot.bottom - plot.top);
        labels = [];
        for (let i = 0; i <= a.last - a.first; ++i) labels.push([a.text(a.first + i), crisp(y(a.at(a.first + i)))]);
      }
      plot.left = px(8) + Math.max(...labels.map(([label]) => g.measureText(label).width));
      g.fillStyle = g.strokeStyle = ink;
      g.lineWidth = thin;
      g.textAlign = 'right';
      g.textBaseline = 'middle';
      g.beginPath();
      for (const [label, at] of labels) {
        g.fillText(label, plot.left - px(4), at);
        g.moveTo(plot.left - px(2), at);
        g.lineTo(plot.left, at);
      }
      // The time axis, in tick numbers, over the ring's whole window.
      const x = (tick) => plot.left + ((tick - start) / span) * (plot.right - plot.left);
      const wide = g.measureText(String(start + span)).width + px(14);
      const time = axis(start, start + span, Math.max(1, Math.floor((plot.right - plot.left) / wide)), true);
      const timeLabels = [];
      g.textAlign = 'center';
      g.textBaseline = 'alphabetic';
      for (let i = 0; i <= time.last - time.first; ++i) {
        const tick = time.at(time.first + i), at = crisp(x(tick));
        timeLabels.push(String(tick));
        g.fillText(String(tick), Math.min(Math.max(at, wide / 2), width - wide / 2), bottom - px(3));
        g.moveTo(at, plot.bottom);
        g.lineTo(at, plot.bottom + px(3));
      }
      g.moveTo(crisp(plot.left), plot.top);
      g.lineTo(crisp(plot.left), crisp(plot.bottom));
      g.lineTo(plot.right, crisp(plot.bottom));
      g.stroke();
      const title = `${line.name}${line.unit ? ` (${line.unit})` : ''}: ${text(valueAt(line, series.newest)).replace('-', '−')}`;
      g.textAlign = 'left';
      g.fillText(title, px(4), top + px(12));
      // The line: flat, with its steps, for a range within the rounding.
      g.strokeStyle = color;
      g.lineWidth = Math.max(1, px(1.5));
      g.beginPath();
      if (flat) {
        g.moveTo(x(start), y());
        g.lineTo(x(tickAt(series, series.count - 1)), y());
      } else {
        // Each point but those inside a run of one value: the totals hold
        // for ticks on end, and Firefox strokes each point's segment at a
        // cost (2 ms for 1 200 at a density of 3).
        for (let i = 0, last = series.count - 1; i <= last; ++i) {
          const v = valueAt(line, slotOf(series, i));
          if (i && i < last && v === valueAt(line, slotOf(series, i - 1)) && v === valueAt(line, slotOf(series, i + 1))) continue;
          g.lineTo(x(tickAt(series, i)), y(v));
        }
      }
      g.stroke();
      const note = flat ? changes(flat, (p) => `2${superscript(p)}`) : '';
      if (note) {
        g.fillStyle = ink;
        g.textAlign = 'right';
        g.fillText(note, plot.right, y() - px(5));
      }
      drawn.graphs.push({ title, note, valueLabels: labels.map(([label]) => label), timeLabels, plot });
    });
    return (state.drawn = drawn);
  }

  return {
    drawn: (canvas) => canvases.get(canvas)?.drawn,
    draw(canvas, series, options) {
      const state = stateOf(canvas);
      Object.assign(state, { series, options });
      return paint(canvas, state);
    },
    describe(series) {
      const { count } = series;
      if (!count) return '';
      const first = tickAt(series, 0), last = tickAt(series, count - 1);
      const when = count === 1 ? `At tick ${last}`
        : `Over ${last - first + 1 === count ? 'the last ' : ''}${count} ticks, ${first} to ${last}`;
      const spans = series.lines.map((line) => {
        const { low, high, flat, text } = look(series, line);
        if (!flat) return `${line.name} from ${text(low)} to ${text(high)}`;
        if (!flat.steps) return `${line.name} ${text()}${count > 1 ? ' throughout' : ''}`;
        return `${line.name} ${text()}: it ${changes(flat, (p) => `2 to the power ${p}`)}, in its rounding`;
      });
      return `${when}: ${spans.join('; ')}.`;
    },
  };
})();
