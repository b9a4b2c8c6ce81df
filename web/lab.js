// The page as a lab (with page.js, which starts it once the program runs):
// a panel that sets each key of the starting scene, Reset (and R), a
// selected ball's numbers and its mark, the exchanges of the tick shown,
// the speed (1, 1/2, 1/4 or 1/8 of the ticks a second, the same ticks), live
// graphs of the totals, and the address, which carries the scene, and when
// paused the tick and a turned view, so that it opens that very moment.
// Every number shown is the program's text, as balls-sim prints it.
'use strict';

window.ballsLab = (page) => {
  const M = Module;
  const text = (pointer) => M.UTF8ToString(pointer);
  // The scene's text into the program's room for it (lab.cpp): then why it
  // can't start, or ''. A text too long for the room can't.
  const check = (sceneText) => {
    if (M.lengthBytesUTF8(sceneText) > 1000) return 'the scene is longer than 1000 bytes';
    M.stringToUTF8(sceneText, M._ballsSceneRoom(), 1024);
    return text(M._ballsCheckScene());
  };
  const $ = (id) => document.getElementById(id);
  const make = (tag, props, ...children) => {
    const element = Object.assign(document.createElement(tag), props);
    element.append(...children);
    return element;
  };

  // The scene's keys, as balls-sim --scene takes them: what the panel calls
  // each, its range and default. balls-sim refuses every value outside
  // these (tests/web/lab.test.mjs).
  const keys = [
    { key: 'sheet', label: 'Small balls, side of the sheet', min: 0, max: 7, value: '5', step: 1 },
    { key: 'grid', label: 'Medium balls, side of the grid', min: 0, max: 3, value: '3', step: 1 },
    { key: 'radius', label: 'Large ball’s radius', min: 1, max: 5, value: '4', step: 1 },
    { key: 'velocity', label: 'Large ball’s velocity', min: -5, max: 5, value: '1,1,1', step: 'any', axes: ['x', 'y', 'z'] },
    { key: 'restitution', label: 'Restitution of collisions', min: 0, max: 1, value: '1', step: 0.1 },
    { key: 'mass', label: 'Mass', value: 'volume', choices: { volume: 'radius cubed', equal: 'equal, 1 each' } },
  ];
  const panel = $('lab-scene');
  const inputs = {}; // key: its inputs
  for (const k of keys) {
    const id = `lab-${k.key}`;
    const hint = make('span', { className: 'hint', id: `${id}-hint` },
      k.choices ? `default ${k.choices[k.value]}` : `${k.min} to ${k.max}, default ${k.value}`);
    const error = make('span', { className: 'error', id: `${id}-error` });
    const field = (name, value, label) => {
      const input = k.choices
        ? make('select', { id: name }, ...Object.entries(k.choices).map(([v, t]) => make('option', { value: v, textContent: t })))
        : make('input', { id: name, type: 'number', min: k.min, max: k.max, step: k.step, inputMode: 'decimal' });
      input.value = value;
      input.setAttribute('aria-describedby', `${id}-hint ${id}-error`);
      input.addEventListener('change', chosen);
      return [make('label', { htmlFor: name, textContent: label }), input];
    };
    const parts = k.axes
      ? [make('fieldset', {}, make('legend', { textContent: k.label }),
        ...k.axes.flatMap((axis, i) => field(`${id}-${axis}`, k.value.split(',')[i], axis)), hint, error)]
      : [...field(id, k.value, k.label), hint, error];
    panel.append(make('div', { className: 'lab-key' }, ...parts));
    inputs[k.key] = k.axes ? k.axes.map((axis) => $(`${id}-${axis}`)) : [$(id)];
  }

  const valueOf = (k) => inputs[k.key].map((input) => input.value.trim()).join(',');
  // The scene as text: the keys that differ from their defaults, in the
  // panel's order.
  const panelScene = () => keys.filter((k) => valueOf(k) !== k.value).map((k) => `${k.key}=${valueOf(k)}`).join('&');
  const setPanel = (sceneText) => {
    const given = new Map(sceneText ? sceneText.split('&').map((pair) => pair.split('=')) : []);
    for (const k of keys) (given.has(k.key) ? given.get(k.key) : k.value).split(',').forEach((v, i) => { inputs[k.key][i].value = v; });
  };

  // The scene as the world runs it, and whether the view was turned.
  let scene = '';

  // A value refused: the program's reason, beside the key it names.
  function explain(reason) {
    for (const k of keys) {
      // Balls that would start overlapping or outside the box: beside the
      // large ball's radius, what makes them fit.
      const bad = reason.startsWith(`${k.key} `) || (k.key === 'radius' && !keys.some((o) => reason.startsWith(`${o.key} `)) && reason);
      $(`lab-${k.key}-error`).textContent = bad ? reason : '';
      for (const input of inputs[k.key]) input.setAttribute('aria-invalid', bad ? 'true' : 'false');
    }
  }

  // A control changed: that scene, from its tick 0, if it can start.
  function chosen() {
    const wanted = panelScene();
    const reason = check(wanted);
    explain(reason);
    if (!reason && wanted !== scene) {
      scene = wanted;
      reset();
    }
  }

  // Tick 0 of the scene and the starting view; paused or running as it was.
  function start(at = 0) {
    check(scene);
    M._ballsReset();
    // Up to the graphs' last ticks at once, then those one by one, graphed.
    const graphed = Math.min(at, kSamples - 1);
    M._ballsRun(at - graphed);
    filled = 0;
    sample(at - graphed);
    for (let i = 1; i <= graphed; ++i) {
      M._ballsRun(1);
      sample(at - graphed + i);
    }
    page.stats.ticks = at;
    page.turned(false);
    M._ballsRedraw();
  }

  function reset() {
    start(0);
    page.show();
    shown();
    page.announce('Reset');
  }

  // The selected ball: its numbers, each as balls-sim's CSV prints it.
  const ballView = $('lab-ball');
  function showBall() {
    const index = M._ballsSelected();
    if (index < 0) {
      ballView.textContent = 'No ball selected: click or tap one, or press ] in the view.';
      return;
    }
    const [radius, mass, x, y, z, vx, vy, vz, energy] = text(M._ballsSelectedText()).split(',');
    const rows = [['ball', String(index)], ['radius', radius], ['mass', mass], ['position', `${x}, ${y}, ${z}`],
      ['velocity', `${vx}, ${vy}, ${vz}`], ['kinetic energy', energy]];
    ballView.replaceChildren(make('dl', {}, ...rows.flatMap(([name, value]) => [make('dt', { textContent: name }), make('dd', { textContent: value })])));
  }

  function select(index) {
    M._ballsSelect(index);
    showBall();
    M._ballsRedraw();
  }

  // The shown tick's exchanges, as balls-sim --collisions prints them.
  const exchangeView = $('lab-exchanges');
  const exchanges = () => Array.from({ length: M._ballsExchangeCount() }, (_, i) => text(M._ballsExchangeText(i)).split(','));
  function showExchanges() {
    exchangeView.textContent = page.paused()
      ? ['tick,a,b,nx,ny,nz,va,vb,va_after,vb_after', ...exchanges().map((row) => `${page.stats.ticks},${row.join(',')}`)].join('\n')
      : 'Pause or step to list the exchanges of one tick.';
  }

  // The graphs: the last kSamples ticks' totals, in a ring, drawn by
  // graphs.js.
  const kSamples = 300;
  const samples = new Float64Array(kSamples * 4);
  const sampleTicks = new Float64Array(kSamples);
  let filled = 0; // how many of the ring hold a tick
  let newest = -1;
  function sample(tick) {
    newest = (newest + 1) % kSamples;
    sampleTicks[newest] = tick;
    samples[newest * 4] = M._ballsKineticEnergy();
    for (let axis = 0; axis < 3; ++axis) samples[newest * 4 + 1 + axis] = M._ballsMomentum(axis);
    filled = Math.min(filled + 1, kSamples);
  }
  const graph = $('lab-graphs');
  const units = ['mass × (unit/tick)²', 'mass × unit/tick', 'mass × unit/tick', 'mass × unit/tick'];
  const series = {
    length: kSamples, count: 0, newest: 0, ticks: sampleTicks,
    lines: ['kinetic energy', 'momentum x', 'momentum y', 'momentum z']
      .map((name, i) => ({ name, unit: units[i], values: samples, offset: i, stride: 4 })),
  };
  const held = () => {
    series.count = filled;
    series.newest = newest;
    return series;
  };
  const drawGraphs = () => ballsGraphs.draw(graph, held());
  const graphText = $('lab-graphs-text');
  function describeGraphs() {
    graphText.textContent = ballsGraphs.describe(held());
  }

  // The address: the scene, and when paused the tick and a turned view.
  let written = location.hash;
  function address() {
    const parts = scene ? [scene] : [];
    if (page.paused()) {
      parts.push(`tick=${page.stats.ticks}`);
      if (page.turned()) parts.push(`view=${M._ballsAngleX()},${M._ballsAngleY()}`);
    }
    written = parts.length ? `#${parts.join('&')}` : '';
    if (written !== location.hash) history.replaceState(null, '', written || location.pathname + location.search);
  }

  // What a paused or stepped page shows: the ball, the exchanges, the
  // graphs' text and the address.
  function shown() {
    showBall();
    showExchanges();
    drawGraphs();
    describeGraphs();
    address();
  }

  // Opens the moment the address names (the specified scene at tick 0, for
  // none); for one it can't open, the specified scene, saying what it
  // ignored.
  const notice = $('lab-notice');
  function open(hash) {
    const pairs = hash.replace(/^#/, '').split('&').filter(Boolean);
    const take = (name) => {
      const found = pairs.find((pair) => pair.startsWith(`${name}=`));
      if (found) pairs.splice(pairs.indexOf(found), 1);
      return found && found.slice(name.length + 1);
    };
    const tick = take('tick'), view = take('view');
    const wanted = pairs.join('&');
    let reason = check(wanted);
    if (!reason && tick !== undefined && !/^\d{1,9}$/.test(tick)) reason = `tick must be a whole number of ticks, not '${tick}'`;
    const angles = view === undefined ? null : view.split(',').map(Number);
    if (!reason && view !== undefined && !(angles.length === 2 && angles.every(Number.isFinite))) {
      reason = `view must be two angles in degrees, x and y, not '${view}'`;
    }
    notice.textContent = reason ? `The address asked for “${hash.replace(/^#/, '')}”, which this page ignored: ${reason}. ` +
      'It shows the specified scene instead.' : '';
    notice.hidden = !reason;
    scene = reason ? '' : wanted;
    setPanel(scene);
    explain('');
    const at = reason || tick === undefined ? 0 : Number(tick);
    if (!reason && tick !== undefined) page.setPaused(true, true);
    start(at);
    if (!reason && angles) {
      M._ballsSetView(Math.fround(angles[0]), Math.fround(angles[1]));
      page.turned(true);
      M._ballsRedraw();
    }
    page.show();
    shown();
  }

  // Keys: R resets, - and + change the speed, from anywhere but a field;
  // on the view, ] and [ select the next and previous ball, Escape none.
  const speed = $('lab-speed');
  const speeds = ['1', '2', '4', '8'];
  function setSpeed(slowdown) {
    speed.value = slowdown;
    M.slowdown = Number(slowdown);
  }
  speed.addEventListener('change', () => setSpeed(speed.value));
  $('lab-reset').addEventListener('click', reset);
  document.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey || (event.target instanceof Element && event.target.closest('input, select, textarea'))) return;
    const count = M._ballsCount(), now = M._ballsSelected();
    const onView = event.target === M.canvas;
    const at = speeds.indexOf(speed.value);
    if ((event.key === 'r' || event.key === 'R') && !event.repeat) {
      reset();
    } else if (event.key === '-' || event.key === '+' || event.key === '=') {
      setSpeed(speeds[Math.max(0, Math.min(3, at + (event.key === '-' ? 1 : -1)))]);
    } else if (onView && (event.key === ']' || event.key === '[') && count > 0) {
      select(now < 0 ? (event.key === ']' ? 0 : count - 1) : (now + (event.key === ']' ? 1 : count - 1)) % count);
    } else if (onView && event.key === 'Escape' && now >= 0) {
      select(-1);
    } else {
      return;
    }
    event.preventDefault();
  });

  // A click or a tap that doesn't drag selects the ball under it, or none.
  let down = null;
  M.canvas.addEventListener('pointerdown', (event) => { down = [event.offsetX, event.offsetY]; });
  M.canvas.addEventListener('pointerup', (event) => {
    if (!down || Math.hypot(event.offsetX - down[0], event.offsetY - down[1]) > 4) return;
    const scale = M.canvas.width / M.canvas.clientWidth;
    select(M._ballsPick(event.offsetX * scale, event.offsetY * scale));
    down = null;
  });

  window.addEventListener('hashchange', () => {
    if (location.hash !== written) open(location.hash);
  });
  // A screen too low for the lab beside the canvas: shown on asking, as the
  // help is (page.js).
  // Folded, its content is not laid out at all (some engines keep the
  // boxes of a closed summary's content).
  const lab = $('lab');
  if (matchMedia('(orientation: landscape) and (max-height: 500px)').matches) lab.open = false;
  const fold = () => { $('lab-body').hidden = !lab.open; };
  lab.addEventListener('toggle', fold);
  fold();
  M.onTickStart = () => M._ballsTickStarts();

  // What page.js asks of the lab: after a tick; after a pause, a step or
  // a resume; and the words for the live region, between the tick and the
  // hash.
  return {
    // The moment the address names; held by the tests' ?hold=N, the world
    // as the program made it.
    begin() {
      if (page.held) {
        sample(page.stats.ticks);
        shown();
      } else {
        open(location.hash);
      }
    },
    ticked() {
      sample(page.stats.ticks);
      if (M._ballsSelected() >= 0) showBall();
      drawGraphs();
      if (page.stats.ticks % 25 === 0) describeGraphs();
    },
    shown,
    sceneOption: () => (scene ? `--scene '${scene}' ` : ''),
    spoken() {
      const e = M._ballsKineticEnergy().toFixed(2);
      const p = [0, 1, 2].map((axis) => M._ballsMomentum(axis).toFixed(2)).join(', ');
      const list = exchanges().map(([a, b]) => `ball ${a} with ball ${b}`);
      const heard = list.length ? `${list.length} collision${list.length > 1 ? 's' : ''} in this tick: ${list.join(', ')}.`
        : 'No collisions in this tick.';
      return ` Kinetic energy ${e}; momentum ${p}. ${heard}`;
    },
  };
};
