// The page as a lab (with page.js, which starts it once the program runs):
// a panel that sets each key of the starting scene, Reset (and R), a
// selected ball's numbers and its mark, the exchanges of the tick shown,
// the speed (1, 1/2, 1/4 or 1/8 of the ticks a second, the same ticks), live
// graphs of the totals, and the address, which carries the scene, and when
// paused the tick and a turned view, so that it opens that very moment; a
// far one opens in slices, with its progress shown and a way out. The
// program's session holds all of it (web/lab.cpp); this is its view, read
// from the snapshot (page.state), and its commands. Every number shown is
// the program's text, as balls-sim prints it.
'use strict';

window.ballsLab = (page) => {
  const M = Module;
  const { state, text } = page;
  const $ = (id) => document.getElementById(id);
  const make = (tag, props, ...children) => {
    const element = Object.assign(document.createElement(tag), props);
    element.append(...children);
    return element;
  };

  // The scene's text into the program's room for it, and that scene
  // started at its tick 0, read once (lab.cpp): then '', or why it can't
  // start, the session left as it was. A text too long for the room can't.
  const room = state.sceneRoom;
  const setScene = (sceneText) => {
    if (M.lengthBytesUTF8(sceneText) > 1000) return 'the scene is longer than 1000 bytes';
    M.stringToUTF8(sceneText, room, 1024);
    return text(M._ballsSetScene());
  };

  // The scene's keys, from their one table in the program
  // (world/scene_keys.cpp): each key's name, kind (whole, number, vector or
  // choice: 0 ... 3), range, default, one line of help, the control's
  // label and, for a choice, its names.
  const keys = JSON.parse(text(state.sceneKeys)).map(([name, kind, lowest, highest, byDefault, help, label, choices]) =>
    ({ name, kind, lowest, highest, default: byDefault, help, label, choices }));
  const kVector = 2, kChoice = 3;
  const panel = $('lab-scene');
  const inputs = {}; // key: its inputs
  for (const k of keys) {
    const id = `lab-${k.name}`;
    const label = k.label;
    // The key's help, as balls-sim --help gives it: heard with the control,
    // and shown on hovering it; the panel shows the short label.
    const help = make('span', { className: 'spoken', id: `${id}-help` }, `${k.help[0].toUpperCase()}${k.help.slice(1)}.`);
    const hint = make('span', { className: 'hint', id: `${id}-hint` },
      k.kind === kChoice ? `default ${k.default}` : `${k.lowest} to ${k.highest}, default ${k.default}`);
    const error = make('span', { className: 'error', id: `${id}-error` });
    // Whole numbers step by 1, numbers by a tenth of their range.
    const step = [1, (k.highest - k.lowest) / 10, 'any'][k.kind];
    const field = (name, value, label) => {
      const input = k.kind === kChoice
        ? make('select', { id: name }, ...k.choices.map((choice) => make('option', { value: choice, textContent: choice })))
        : make('input', { id: name, type: 'number', min: k.lowest, max: k.highest, step, inputMode: 'decimal' });
      input.value = value;
      input.setAttribute('aria-describedby', `${id}-help ${id}-hint ${id}-error`);
      input.title = help.textContent;
      input.addEventListener('change', () => chosen(k));
      return [make('label', { htmlFor: name, textContent: label }), input];
    };
    const axes = k.kind === kVector ? ['x', 'y', 'z'] : null;
    const parts = axes
      ? [make('fieldset', {}, make('legend', { textContent: label }),
        ...axes.flatMap((axis, i) => field(`${id}-${axis}`, k.default.split(',')[i], axis)), help, hint, error)]
      : [...field(id, k.default, label), help, hint, error];
    panel.append(make('div', { className: 'lab-key' }, ...parts));
    inputs[k.name] = axes ? axes.map((axis) => $(`${id}-${axis}`)) : [$(id)];
  }

  const valueOf = (k) => inputs[k.name].map((input) => input.value.trim()).join(',');
  // The scene as text: the keys that differ from their defaults, in the
  // panel's order.
  const panelScene = () => keys.filter((k) => valueOf(k) !== k.default).map((k) => `${k.name}=${valueOf(k)}`).join('&');
  const setPanel = (sceneText) => {
    const given = new Map(sceneText ? sceneText.split('&').map((pair) => pair.split('=')) : []);
    for (const k of keys) (given.has(k.name) ? given.get(k.name) : k.default).split(',').forEach((v, i) => { inputs[k.name][i].value = v; });
  };

  // The scene as the session runs it.
  let scene = '';

  // A value refused: the program's reason, beside the key it names, or
  // beside the key just changed for a reason that names none (balls that
  // would start overlapping or outside the box).
  function explain(reason, changed) {
    const named = keys.find((k) => reason.startsWith(`${k.name} `)) || (reason && changed);
    for (const k of keys) {
      const bad = k === named;
      $(`lab-${k.name}-error`).textContent = bad ? reason : '';
      for (const input of inputs[k.name]) input.setAttribute('aria-invalid', bad ? 'true' : 'false');
    }
  }

  // A control changed: that scene, from its tick 0, if it can start;
  // paused or running as it was.
  function chosen(changed) {
    const wanted = panelScene();
    if (wanted === scene) {
      explain('');
      return;
    }
    const reason = setScene(wanted);
    explain(reason, changed);
    if (reason) return;
    scene = wanted;
    started('Reset');
  }

  // Tick 0 of a scene just started: the starting view, shown and heard.
  function started(what) {
    page.turned(false);
    page.update();
    page.announce(what);
  }

  function reset() {
    M._ballsReset();
    started('Reset');
  }

  // The selected ball: its numbers, each as balls-sim's CSV prints it.
  const ballView = $('lab-ball');
  function showBall() {
    if (state.selected < 0) {
      ballView.textContent = 'No ball selected: click or tap one, or press ] in the view.';
      return;
    }
    const [radius, mass, x, y, z, vx, vy, vz, energy] = text(state.ballText).split(',');
    const rows = [['ball', String(state.selected)], ['radius', radius], ['mass', mass], ['position', `${x}, ${y}, ${z}`],
      ['velocity', `${vx}, ${vy}, ${vz}`], ['kinetic energy', energy]];
    ballView.replaceChildren(make('dl', {}, ...rows.flatMap(([name, value]) => [make('dt', { textContent: name }), make('dd', { textContent: value })])));
  }

  function select(index) {
    M._ballsSelect(index);
    page.readState();
    showBall();
  }

  // The shown tick's exchanges, as balls-sim --collisions prints them.
  const exchangeView = $('lab-exchanges');
  const exchanges = () => (state.exchangeCount ? text(state.exchangeText).split('\n').map((row) => row.split(',')) : []);
  function showExchanges() {
    exchangeView.textContent = page.paused()
      ? ['tick,a,b,nx,ny,nz,va,vb,va_after,vb_after', ...exchanges().map((row) => `${state.tick},${row.join(',')}`)].join('\n')
      : 'Pause or step to list the exchanges of one tick.';
  }

  // The graphs (graphs.js): the totals of the last ticks, from the
  // session's history (world/totals_history.h), a ring in the module's
  // memory of four doubles a tick (the energy, then the momentum's x, y
  // and z) and of each one's tick number.
  const graph = $('lab-graphs');
  const units = ['mass × (unit/tick)²', 'mass × unit/tick', 'mass × unit/tick', 'mass × unit/tick'];
  const names = ['kinetic energy', 'momentum x', 'momentum y', 'momentum z'];
  let series = null;
  const held = () => {
    // Views made again only if the module's memory was replaced by a growth.
    if (!series || series.lines[0].values.buffer !== M.HEAPF64.buffer) {
      const values = new Float64Array(M.HEAPF64.buffer, state.historySamples, state.historyLength * 4);
      series = {
        length: state.historyLength, count: 0, newest: 0,
        ticks: new BigUint64Array(M.HEAPF64.buffer, state.historyTicks, state.historyLength),
        lines: names.map((name, i) => ({ name, unit: units[i], values, offset: i, stride: 4 })),
      };
    }
    series.count = state.historyCount;
    series.newest = state.historyNewest;
    return series;
  };
  const drawGraphs = () => ballsGraphs.draw(graph, held());
  const graphText = $('lab-graphs-text');
  function describeGraphs() {
    graphText.textContent = ballsGraphs.describe(held());
  }

  // The address: the scene, and when paused the tick and a turned view;
  // left as it asked while a far tick opens.
  let written = location.hash;
  function address() {
    if (state.seeking) return;
    const parts = scene ? [scene] : [];
    if (page.paused()) {
      parts.push(`tick=${state.tick}`);
      if (page.turned()) parts.push(`view=${state.angleX},${state.angleY}`);
    }
    written = parts.length ? `#${parts.join('&')}` : '';
    if (written !== location.hash) history.replaceState(null, '', written || location.pathname + location.search);
  }

  // A far tick opening: its progress, the tick reached of the tick asked
  // for, and Cancel (or Escape), which stops it there, paused.
  const seekView = $('lab-seek');
  const seekBar = $('lab-seek-bar');
  const seekLabel = $('lab-seek-label');
  function showSeek() {
    seekView.hidden = !state.seeking;
    if (!state.seeking) return;
    seekBar.value = state.tick / state.soughtTick;
    seekLabel.textContent = `Opening tick ${state.soughtTick}: at tick ${state.tick}`;
  }
  // The view the address asked for, once its tick is there.
  let viewAsked = null;
  function cancelSeek() {
    M._ballsCancelSeek();
    viewAsked = null;
    page.update();
    page.announce('Stopped');
  }
  $('lab-seek-cancel').addEventListener('click', cancelSeek);

  // What a paused or stepped page shows: the ball, the exchanges, the
  // graphs and their text, the progress of a far tick, and the address.
  function shown() {
    showBall();
    showExchanges();
    drawGraphs();
    describeGraphs();
    showSeek();
    address();
  }

  // Opens the moment the address names (the demo's own scene at tick 0,
  // for none); for one it can't open, the demo's own scene, saying what it
  // ignored and why. The scene's text is read once.
  const notice = $('lab-notice');
  // At most 80 characters of what was ignored, then "…".
  const quote = (ignored) => {
    const characters = Array.from(ignored);
    return characters.length > 80 ? `${characters.slice(0, 80).join('')}…` : ignored;
  };
  function tell(ignored, reason) {
    notice.textContent = reason ? `The address asked for “${quote(ignored)}”, which this page ignored: ${reason}. ` +
      'It shows the demo’s own scene instead.' : '';
    notice.hidden = !reason;
  }
  function viewReason(view) {
    // Two finite angles, each a float: 1e300 is none.
    const angles = view.split(',').map((part) => (part.trim() ? Math.fround(Number(part)) : NaN));
    return angles.length === 2 && angles.every(Number.isFinite) ? ''
      : `view must be two angles in degrees, x and y, not '${quote(view)}'`;
  }
  function open(hash) {
    const pairs = hash.replace(/^#/, '').split('&').filter(Boolean);
    const take = (name) => {
      const found = pairs.find((pair) => pair.startsWith(`${name}=`));
      if (found) pairs.splice(pairs.indexOf(found), 1);
      return found && found.slice(name.length + 1);
    };
    const tick = take('tick'), view = take('view');
    const wanted = pairs.join('&');
    let reason = tick !== undefined && !page.wholeTick(tick)
      ? `tick must be a whole number of ticks from 0 to ${page.kFarthestTick}, not '${quote(tick)}'` : '';
    if (!reason && view !== undefined) reason = viewReason(view);
    if (!reason) reason = setScene(wanted);
    tell(hash.replace(/^#/, ''), reason);
    scene = reason ? '' : wanted;
    if (reason) setScene('');
    setPanel(scene);
    explain('');
    page.turned(false);
    viewAsked = !reason && view !== undefined ? view.split(',').map(Number) : null;
    if (!reason && tick !== undefined) {
      // Paused there, as the session's seek leaves it.
      M._ballsSeek(Number(tick));
      page.readState();
      if (!state.seeking) there();
    }
    page.update();
  }
  // The far tick is there: the view it asked for, if any.
  function there() {
    if (!viewAsked) return;
    M._ballsSetView(Math.fround(viewAsked[0]), Math.fround(viewAsked[1]));
    viewAsked = null;
    page.turned(true);
    page.readState();
  }

  // Keys: R resets, - and + change the speed, from anywhere but a field;
  // on the view, ] and [ select the next and previous ball, Escape none.
  // Escape stops a far tick opening, from anywhere.
  const speed = $('lab-speed');
  const speeds = ['1', '2', '4', '8'];
  function setSpeed(slowdown) {
    speed.value = slowdown;
    M._ballsSetSpeed(Number(slowdown));
    page.readState();
  }
  speed.addEventListener('change', () => setSpeed(speed.value));
  $('lab-reset').addEventListener('click', reset);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && state.seeking) {
      cancelSeek();
      event.preventDefault();
      return;
    }
    if (event.ctrlKey || event.altKey || event.metaKey || (event.target instanceof Element && event.target.closest('input, select, textarea'))) return;
    const count = state.ballCount, now = state.selected;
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
    M._ballsPick(event.offsetX * scale, event.offsetY * scale);
    page.readState();
    showBall();
    down = null;
  });

  window.addEventListener('hashchange', () => {
    if (location.hash !== written) open(location.hash);
  });
  // On a screen too low for the lab beside the canvas, page.js has folded
  // it, shown on asking, as the help. Folded, its content is not laid out
  // at all (some engines keep the boxes of a closed summary's content).
  const lab = $('lab');
  const fold = () => { $('lab-body').hidden = !lab.open; };
  lab.addEventListener('toggle', fold);
  fold();

  // What page.js asks of the lab: after a tick; after a pause, a step, a
  // resume or another command; after a slice of a far tick; and the words
  // for the live region, between the tick and the hash.
  return {
    // The moment the address names; held by the tests' ?hold=N, the world
    // as the program made it (and a hold it refused, said why).
    begin() {
      if (page.held) {
        shown();
      } else {
        open(location.hash);
        if (page.refusedHold) tell(page.refusedHold, `hold must be a whole number of ticks from 0 to ${page.kFarthestTick}`);
      }
    },
    ticked() {
      if (state.selected >= 0) showBall();
      drawGraphs();
      if (state.tick % 25 === 0) describeGraphs();
    },
    shown,
    // Between slices, the progress alone; once there, the whole lab.
    seekMoved() {
      if (state.seeking) {
        showSeek();
      } else {
        there();
        page.update();
      }
    },
    sceneOption: () => (scene ? `--scene '${scene}' ` : ''),
    spoken() {
      const e = state.kineticEnergy.toFixed(2);
      const p = [state.momentumX, state.momentumY, state.momentumZ].map((v) => v.toFixed(2)).join(', ');
      const list = exchanges().map(([a, b]) => `ball ${a} with ball ${b}`);
      const heard = list.length ? `${list.length} collision${list.length > 1 ? 's' : ''} in this tick: ${list.join(', ')}.`
        : 'No collisions in this tick.';
      return ` Kinetic energy ${e}; momentum ${p}. ${heard}`;
    },
  };
};
