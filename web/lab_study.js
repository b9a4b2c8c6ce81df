// The lab's study (loaded by lab_study_start.js the first time a learner
// opens it; web/lab_study.cpp in the program): Reverse, which negates every
// velocity at the tick shown and, as many ticks on, says whether the world
// came back to the last bit or how far it missed; a twin one rounding
// apart, its distance on a logarithmic graph, the ticks at which the
// positions first differ and a ball first stands a radius apart, its scene
// text and both hashes with their commands; and every ball's numbers at
// the tick shown, with their CSV as balls-sim prints it. Each is off until
// asked for. What a tick needs is in the snapshot: no call into the module
// a tick.
'use strict';

window.ballsStudy = (page, lab, body) => {
  const M = Module;
  const { state, text } = page;
  const $ = (id) => document.getElementById(id);
  // The commands of _ballsStudy (web/lab_study.cpp), by their numbers.
  const study = (command, a = 0, b = 0) => M._ballsStudy(command, a, b);
  // An element with its properties, its attributes (role and aria-*, which
  // not every engine reflects) and its children.
  const make = (tag, props, ...children) => {
    const element = document.createElement(tag);
    for (const [name, value] of Object.entries(props)) {
      if (name === 'role' || name.startsWith('aria-')) element.setAttribute(name, value);
      else element[name] = value;
    }
    element.append(...children);
    return element;
  };
  const button = (id, label, more) => make('button', { id, type: 'button', textContent: label, ...more });
  const numbers = 'radius mass x y z vx vy vz speed px py pz energy'.split(' ');
  body.append(
    make('p', { className: 'lab-row' }, button('study-reverse', 'Reverse')),
    make('p', { id: 'study-reversal', className: 'study-line',
      textContent: 'Reverse negates every velocity at the tick shown; run on as many ticks, and it should come back.' }),
    make('fieldset', { className: 'study-twin' },
      make('legend', { textContent: 'A twin one rounding apart: the large ball’s velocity moved' }),
      make('label', { htmlFor: 'study-twin-axis', textContent: 'Component ' }),
      make('select', { id: 'study-twin-axis' }, ...['x', 'y', 'z'].map((axis, i) => make('option', { value: i, textContent: axis }))),
      make('label', { htmlFor: 'study-twin-units', textContent: ' Units in its last place ' }),
      make('input', { id: 'study-twin-units', type: 'text', inputMode: 'numeric', value: '1', size: 4, 'aria-describedby': 'study-twin-error' }),
      ' ', button('study-twin', 'Twin', { 'aria-pressed': 'false' }),
      make('span', { id: 'study-twin-error', className: 'error' })),
    make('div', { id: 'study-twin-view', hidden: true },
      make('p', { id: 'study-twin-text' }),
      make('canvas', { id: 'study-twin-graph', role: 'img', 'aria-describedby': 'study-twin-text',
        'aria-label': 'The largest distance between matching balls, on a logarithmic scale' }),
      make('p', { id: 'study-twin-hashes', className: 'study-code' })),
    make('p', { className: 'lab-row' }, button('study-rows-toggle', 'Every ball’s numbers', { 'aria-expanded': 'false', 'aria-controls': 'study-rows' })),
    make('div', { id: 'study-rows', hidden: true },
      make('p', { className: 'lab-row' }, button('study-csv', 'Download CSV'), ' ', make('span', { id: 'study-csv-text' })),
      make('p', { id: 'study-rows-note', textContent: 'Pause or step to read every ball’s numbers at one tick.' }),
      make('div', { id: 'study-rows-table', className: 'study-table', role: 'region', 'aria-label': 'Every ball’s numbers at the tick shown', tabIndex: 0 },
        make('table', {}, make('thead', {}, make('tr', {}, ...['ball', ...numbers].map((name) =>
          make('th', { scope: 'col', textContent: name === 'energy' ? 'kinetic energy' : name })))),
        make('tbody', { id: 'study-rows-body' })))));
  const spoken = $('announce');
  const say = (words) => { spoken.textContent = words; };
  // Words for news a command or a tick brings (the twin's first
  // difference, a reversal back): after what the page itself announces for
  // the command (page.js, once this task's handler is done), or alone.
  const tell = (words) => {
    const before = spoken.textContent;
    queueMicrotask(() => { spoken.textContent = spoken.textContent !== before ? `${spoken.textContent} ${words}` : words; });
  };
  const sceneOption = () => lab.sceneOption();
  const code = (words) => Object.assign(document.createElement('code'), { textContent: words });

  // A run reversed, and how it came back.
  const reversal = $('study-reversal');
  let told = -1; // the reversal whose coming back was told
  function reverse() {
    if (state.seeking) return;
    study(4);
    page.update();
    told = -1;
    const words = `Reversed at tick ${state.reversedAt}: every velocity negated. At tick ${state.backAt}, ` +
      `${state.backAt - state.reversedAt} ticks on, it should be back where it was at tick ${2 * state.reversedAt - state.backAt}.`;
    reversal.textContent = words;
    say(words);
  }
  $('study-reverse').addEventListener('click', reverse);
  function showReversal() {
    if (!state.reversed || state.tick !== state.backAt || told === state.backAt) return;
    told = state.backAt;
    const start = 2 * state.reversedAt - state.backAt;
    const words = state.backExact
      ? `At tick ${state.backAt}: back at its start (tick ${start}), to the last bit.`
      : `At tick ${state.backAt}: not back at its start (tick ${start}). It missed by ${state.missedBy} units, ` +
        `farthest at ball ${state.missedBall}.`;
    reversal.textContent = words;
    // Paused there, to be looked at.
    if (!page.paused()) {
      M._ballsSetPaused(1);
      page.update();
    }
    tell(words);
  }

  // The twin.
  const twinButton = $('study-twin');
  const twinAxis = $('study-twin-axis');
  const twinUnits = $('study-twin-units');
  const twinError = $('study-twin-error');
  const twinView = $('study-twin-view');
  const twinText = $('study-twin-text');
  const twinHashes = $('study-twin-hashes');
  const graph = $('study-twin-graph');
  const context = graph.getContext('2d');
  let heard = { different: -1, apart: -1 };
  function toggleTwin() {
    if (state.twinOn) {
      study(6);
    } else {
      const units = twinUnits.value.trim();
      if (!/^[-+]?[0-9]{1,16}$/.test(units) || Number(units) === 0) {
        twinError.textContent = `units must be a whole number other than 0, not '${units}'`;
        twinUnits.setAttribute('aria-invalid', 'true');
        return;
      }
      const reason = text(study(5, Number(twinAxis.value), Number(units)));
      twinError.textContent = reason;
      twinUnits.setAttribute('aria-invalid', reason ? 'true' : 'false');
      if (reason) return;
      heard = { different: -1, apart: -1 };
    }
    page.update();
    say(state.twinOn ? `Twin started: ${text(state.twinSceneText)}.` : 'Twin stopped.');
  }
  twinButton.addEventListener('click', toggleTwin);

  // The graph: the distance, log10 from 10^-16 to 10^2 units, the last
  // ticks from left to right, drawn in device pixels.
  const kLow = -16, kHigh = 2;
  function drawTwin() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(graph.clientWidth * ratio), height = Math.round(graph.clientHeight * ratio);
    if (graph.width !== width || graph.height !== height) Object.assign(graph, { width, height });
    context.setTransform(ratio, 0, 0, ratio, 0, 0);
    const w = graph.clientWidth, h = graph.clientHeight, left = 40;
    context.clearRect(0, 0, w, h);
    context.font = '10px system-ui, sans-serif';
    context.fillStyle = '#4a5865';
    context.strokeStyle = '#d0d6dc';
    context.beginPath();
    for (const power of [-16, -12, -8, -4, 0]) {
      const y = h - 4 - ((power - kLow) / (kHigh - kLow)) * (h - 8);
      context.fillText(`10${String(power).replace(/./g, (c) => '⁰¹²³⁴⁵⁶⁷⁸⁹'['0123456789'.indexOf(c)] || '⁻')}`, 2, y + 3);
      context.moveTo(left, y);
      context.lineTo(w, y);
    }
    context.stroke();
    const count = state.twinHistoryCount, at = state.twinHistory / 8;
    context.strokeStyle = '#b3261e';
    context.beginPath();
    let drawing = false;
    for (let i = 0; i < count; ++i) {
      const d = M.HEAPF64[at + i];
      if (!(d > 0)) { drawing = false; continue; }
      const x = left + ((300 - count + i) / 299) * (w - left);
      const y = h - 4 - ((Math.max(kLow, Math.min(kHigh, Math.log10(d))) - kLow) / (kHigh - kLow)) * (h - 8);
      if (drawing) context.lineTo(x, y); else context.moveTo(x, y);
      drawing = true;
    }
    context.stroke();
  }
  function showTwin() {
    twinButton.setAttribute('aria-pressed', String(state.twinOn === 1));
    twinButton.textContent = state.twinOn ? 'Stop the twin' : 'Twin';
    twinView.hidden = !state.twinOn;
    if (!state.twinOn) return;
    const different = state.twinFirstDifferent < 0
      ? 'Every ball’s position is still its twin’s, to the last bit.'
      : `The positions first differed in a bit at tick ${state.twinFirstDifferent}; ` + (state.twinFirstApart < 0
        ? 'no ball has yet stood more than its radius from its twin.'
        : `ball ${state.twinFirstApartBall} first stood more than its radius from its twin at tick ${state.twinFirstApart}.`);
    twinText.textContent = `${different} Now the farthest ball, ${state.twinFarthest}, is ${state.twinDistance} units from its twin.`;
    const scene = text(state.twinSceneText);
    twinHashes.replaceChildren(`This world: ${text(state.hashText)}, as `,
      code(`balls-sim ${sceneOption()}--ticks ${state.tick} --hash`),
      page.turned() ? ' gives with the view unturned' : ' gives', `. The twin: ${text(state.twinHashText)}, as `,
      code(`balls-sim --scene '${scene}' --ticks ${state.tick} --hash`), ' gives.');
    drawTwin();
    if (heard.different < 0 && state.twinFirstDifferent >= 0) {
      heard.different = state.twinFirstDifferent;
      tell(`The twin’s positions first differ in a bit at tick ${state.twinFirstDifferent}.`);
    }
    if (heard.apart < 0 && state.twinFirstApart >= 0) {
      heard.apart = state.twinFirstApart;
      tell(`The twin first stands more than a radius apart at tick ${state.twinFirstApart}, ball ${state.twinFirstApartBall}.`);
    }
  }

  // Every ball's numbers, in a table of their own, shown on asking.
  const rowsToggle = $('study-rows-toggle');
  const rowsBox = $('study-rows');
  const rowsBody = $('study-rows-body');
  let cells = [], marked = -1;
  let rowsAsked = false;
  const rowsNote = $('study-rows-note');
  const rowsTable = $('study-rows-table');
  const csvText = $('study-csv-text');
  function showRows() {
    if (!rowsAsked) return;
    // Written by the program only while paused (web/lab_study.cpp).
    rowsNote.hidden = state.rowsShown === 1;
    rowsTable.hidden = !state.rowsShown;
    // Download CSV saves the tick shown, running or not.
    const shown = `tick ${state.tick}`;
    if (csvText.textContent !== shown) csvText.textContent = shown;
    if (!state.rowsShown) return;
    const lines = text(state.rowsText).split('\n');
    if (cells.length !== state.ballCount) {
      marked = -1;
      cells = [];
      rowsBody.replaceChildren(...Array.from({ length: state.ballCount }, (_, i) => {
        const row = document.createElement('tr');
        const head = Object.assign(document.createElement('th'), { scope: 'row', textContent: String(i) });
        const numbers = Array.from({ length: 13 }, () => document.createElement('td'));
        row.append(head, ...numbers);
        cells.push([row, head, numbers]);
        return row;
      }));
    }
    for (let i = 0; i < cells.length; ++i) {
      const values = lines[i].split(',');
      cells[i][2].forEach((cell, n) => { if (cell.textContent !== values[n]) cell.textContent = values[n]; });
    }
    if (marked !== state.selected) {
      if (marked >= 0 && cells[marked]) { cells[marked][0].className = ''; cells[marked][1].textContent = String(marked); }
      marked = state.selected;
      if (marked >= 0) { cells[marked][0].className = 'selected'; cells[marked][1].textContent = `${marked} (selected)`; }
    }
  }
  // A ball selected from the keys or the pointer (lab.js, whose handlers
  // run first): its row marked at once, running or not.
  const marking = () => { if (state.rowsShown && marked !== state.selected) showRows(); };
  document.addEventListener('keydown', marking);
  M.canvas.addEventListener('pointerup', marking);
  rowsToggle.addEventListener('click', () => {
    const open = (rowsAsked = !rowsAsked);
    study(open ? 0 : 1);
    page.readState();
    rowsToggle.setAttribute('aria-expanded', String(open));
    rowsBox.hidden = !open;
    showRows();
  });
  // The CSV of the tick shown: balls-sim --ticks N --every N's header and
  // tick N's rows, byte for byte.
  $('study-csv').addEventListener('click', () => {
    const csv = text(study(2));
    const link = Object.assign(document.createElement('a'), {
      href: URL.createObjectURL(new Blob([csv], { type: 'text/csv' })),
      download: `balls-tick-${state.tick}.csv`,
    });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  });

  const controls = [$('study-reverse'), twinButton, rowsToggle];
  return {
    shown() {
      for (const control of controls) control.disabled = state.seeking === 1;
      showTwin();
      showRows();
      showReversal();
    },
    ticked() {
      if (state.twinOn) showTwin();
      showRows();
      if (state.reversed) showReversal();
    },
  };
};
