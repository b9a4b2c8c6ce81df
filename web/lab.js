// The page as a lab (with page.js, which starts it once the program runs):
// a panel that sets each key of the starting scene, each field judged on
// its own by the program's scene reader, Reset (and R), a
// selected ball's numbers and its mark, the exchanges of the tick shown,
// the speed (1, 1/2, 1/4 or 1/8 of the ticks a second, the same ticks), what
// the view shows over the world (Show: arrows, the centre of mass, paths),
// live graphs of the totals, and the address, which carries the scene, what
// is shown, and when paused the tick and a turned view, so that it opens
// that very moment; a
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

  // A text into the program's room for it (1024 bytes with its NUL), then
  // the command that reads it there (lab.cpp): '' for a scene started at its
  // tick 0, or why not, in the scene reader's words, the session left as it
  // was. The program's reader is the one judge of a value.
  const room = state.sceneRoom;
  const judged = (written, command) => {
    if (M.lengthBytesUTF8(written) > 1000) return 'the scene is longer than 1000 bytes';
    M.stringToUTF8(written, room, 1024);
    return text(command());
  };
  // A whole scene's text, read once.
  const setScene = (sceneText) => judged(sceneText, () => M._ballsSetScene());

  // The scene's keys, from their one table in the program
  // (world/scene_keys.cpp): each key's name, kind (whole, number, vector or
  // choice: 0 ... 3), range, default, one line of help, the control's
  // label and, for a choice, its names.
  const keys = JSON.parse(text(state.sceneKeys)).map(([name, kind, lowest, highest, byDefault, help, label, choices], index) =>
    ({ name, kind, lowest, highest, default: byDefault, help, label, choices, index }));
  const kWhole = 0, kVector = 2, kChoice = 3;
  const panel = $('lab-scene');
  const inputs = {}; // key: its inputs
  // Each key's value as the session's scene has it, as its text was given:
  // a text for each input ("+2.5" stays "+2.5").
  const good = {};
  // The inputs whose value the reader refused, each with its reason.
  const refused = new Map();
  for (const k of keys) {
    const id = `lab-${k.name}`;
    const label = k.label;
    // The key's help, as balls-sim --help gives it: heard with the control,
    // and shown on hovering it; the panel shows the short label.
    const help = make('span', { className: 'spoken', id: `${id}-help` }, `${k.help[0].toUpperCase()}${k.help.slice(1)}.`);
    const hint = make('span', { className: 'hint', id: `${id}-hint` },
      k.kind === kChoice ? `default ${k.default}` : `${k.lowest} to ${k.highest}, default ${k.default}`);
    const error = make('span', { className: 'error', id: `${id}-error` });
    const kept = make('span', { className: 'kept', id: `${id}-kept` });
    // The arrow keys step a number by 1 (a whole one) or a tenth of its range.
    const step = k.kind === kWhole ? 1 : (k.highest - k.lowest) / 10;
    // Text fields, not number fields: a number field hands the page the
    // browser's cleaned-up value ('' for "abc", "05" for "0,5"), and takes
    // numbers the reader does not (".5", "1e-1"). The reader judges the
    // text as typed.
    const field = (name, value, label) => {
      const input = k.kind === kChoice
        ? make('select', { id: name }, ...k.choices.map((choice) => make('option', { value: choice, textContent: choice })))
        : make('input', {
          id: name, type: 'text', autocomplete: 'off', spellcheck: false,
          // No minus on some phones' decimal keyboards.
          inputMode: k.kind === kWhole ? 'numeric' : k.lowest < 0 ? 'text' : 'decimal',
        });
      input.value = value;
      input.setAttribute('aria-describedby', `${id}-help ${id}-hint ${id}-error ${id}-kept`);
      input.title = help.textContent;
      input.addEventListener('change', () => chosen(k, input));
      if (k.kind !== kChoice) {
        input.setAttribute('aria-keyshortcuts', 'ArrowUp ArrowDown');
        input.addEventListener('keydown', (event) => {
          if ((event.key !== 'ArrowUp' && event.key !== 'ArrowDown') || event.altKey || event.ctrlKey || event.metaKey) return;
          event.preventDefault();
          const now = Number(input.value);
          if (!input.value.trim() || !Number.isFinite(now)) return;
          const next = Math.round((now + (event.key === 'ArrowUp' ? step : -step)) * 1e9) / 1e9;
          input.value = String(Math.min(k.highest, Math.max(k.lowest, next)));
          chosen(k, input);
        });
      }
      return [make('label', { htmlFor: name, textContent: label }), input];
    };
    const axes = k.kind === kVector ? ['x', 'y', 'z'] : null;
    const parts = axes
      ? [make('fieldset', {}, make('legend', { textContent: label }),
        ...axes.flatMap((axis, i) => field(`${id}-${axis}`, k.default.split(',')[i], axis)), help, hint, error, kept)]
      : [...field(id, k.default, label), help, hint, error, kept];
    panel.append(make('div', { className: 'lab-key' }, ...parts));
    inputs[k.name] = axes ? axes.map((axis) => $(`${id}-${axis}`)) : [$(id)];
    good[k.name] = axes ? k.default.split(',') : [k.default];
  }

  // The scene as the session runs it, as text: the keys whose values
  // differ from their defaults, in the panel's order.
  let scene = '';
  const sceneOfGood = () => keys.filter((k) => good[k.name].join(',') !== k.default)
    .map((k) => `${k.name}=${good[k.name].join(',')}`).join('&');

  // A key's marks: the reader's reason for each refused input beside the
  // key, and the value the scene keeps meanwhile.
  function mark(k) {
    const reasons = [...new Set(inputs[k.name].filter((input) => refused.has(input)).map((input) => refused.get(input)))];
    $(`lab-${k.name}-error`).textContent = reasons.join(' ');
    $(`lab-${k.name}-kept`).textContent = reasons.length ? `The scene keeps ${k.name}=${good[k.name].join(',')}.` : '';
    for (const input of inputs[k.name]) input.setAttribute('aria-invalid', refused.has(input) ? 'true' : 'false');
  }

  // The panel as a scene's text gives it (as the reader took it), with no
  // marks.
  const setPanel = (sceneText) => {
    const given = new Map(sceneText ? sceneText.split('&').map((pair) => [pair.slice(0, pair.indexOf('=')), pair.slice(pair.indexOf('=') + 1)]) : []);
    refused.clear();
    for (const k of keys) {
      const value = given.has(k.name) ? given.get(k.name) : k.default;
      good[k.name] = k.kind === kVector ? value.split(',') : [value];
      good[k.name].forEach((v, i) => { inputs[k.name][i].value = v; });
      mark(k);
    }
  };

  // An input changed: judged on its own, the rest of the scene as the
  // session runs it. Taken, that scene from its tick 0, paused or running
  // as it was; refused, marked where it stands, and the scene as it was.
  // Either way the other keys' marks stay as they are.
  function chosen(k, input) {
    const axis = inputs[k.name].indexOf(input);
    const wanted = good[k.name].map((value, i) => (i === axis ? input.value : value));
    if (wanted.join(',') === good[k.name].join(',')) {
      refused.delete(input);
      mark(k);
      return;
    }
    const reason = judged(wanted.join(','), () => M._ballsSetKey(k.index));
    if (reason) {
      refused.set(input, reason);
      mark(k);
      return;
    }
    refused.delete(input);
    good[k.name] = wanted;
    mark(k);
    scene = sceneOfGood();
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

  // The shown tick's exchanges: a small table each, whose cells wrap to
  // the box's width, and, on asking, the CSV that balls-sim --collisions
  // prints for them.
  const exchangeView = $('lab-exchanges');
  const exchangeList = $('lab-exchange-list');
  const exchanges = () => (state.exchangeCount ? text(state.exchangeText).split('\n').map((row) => row.split(',')) : []);
  const cell = (tag, content, scope) => make(tag, scope ? { scope } : {}, content);
  const exchangeTable = ([a, b, nx, ny, nz, va, vb, vaAfter, vbAfter]) => make('table', { className: 'exchange' },
    make('caption', {}, `Ball ${a} with ball ${b}, along the line of centres ${nx}, ${ny}, ${nz}`),
    make('thead', {}, make('tr', {}, cell('th', 'ball', 'col'), cell('th', 'speed along it before', 'col'), cell('th', 'after', 'col'))),
    make('tbody', {},
      make('tr', {}, cell('th', a, 'row'), cell('td', va), make('td', { className: 'after' }, vaAfter)),
      make('tr', {}, cell('th', b, 'row'), cell('td', vb), make('td', { className: 'after' }, vbAfter))));
  function showExchanges() {
    if (!page.paused()) {
      exchangeView.textContent = exchangeList.textContent = 'Pause or step to list the exchanges of one tick.';
      return;
    }
    const rows = exchanges();
    exchangeView.textContent = ['tick,a,b,nx,ny,nz,va,vb,va_after,vb_after', ...rows.map((row) => `${state.tick},${row.join(',')}`)].join('\n');
    if (rows.length) exchangeList.replaceChildren(...rows.map(exchangeTable));
    else exchangeList.textContent = `No exchanges in tick ${state.tick}.`;
  }

  // The graphs (graphs.js): the totals of the last ticks, from the
  // session's history (world/totals_history.h), a ring in the module's
  // memory of four doubles a tick (the energy, then the momentum's x, y
  // and z) and of each one's tick number.
  const graph = $('lab-graphs');
  const units = ['mass × (unit/tick)²', 'mass × unit/tick', 'mass × unit/tick', 'mass × unit/tick'];
  const names = ['kinetic energy', 'momentum x', 'momentum y', 'momentum z'];
  let series = null;
  const historySeries = () => {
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
  const drawGraphs = () => ballsGraphs.draw(graph, historySeries());
  const graphText = $('lab-graphs-text');
  function describeGraphs() {
    graphText.textContent = ballsGraphs.describe(historySeries());
  }

  // What the view shows over the world (web/lab_overlay.h): a box for
  // each kind, and for some a choice of the selected ball's or every
  // ball's, named in the address as show=velocity,paths-all,... (kShows,
  // the module's bits in their order). Beside the view while on: each
  // kind's colour and its arrows' scale, in the module's numbers.
  const showKinds = [['velocity', 'Velocity arrows', 1], ['momentum', 'Momentum arrows', 1],
    ['exchanges', 'Change in momentum at exchanges'], ['centre', 'Centre of mass'], ['paths', 'Paths', 1]];
  const kShows = showKinds.flatMap(([kind, , choice]) => (choice ? [kind, `${kind}-all`] : [kind]));
  const showBox = $('lab-show');
  showBox.append(...showKinds.map(([kind, label, choice]) => make('p', {},
    make('label', {}, make('input', { type: 'checkbox', id: `show-${kind}` }), ` ${label}`),
    choice ? make('select', { id: `show-${kind}-of`, ariaLabel: `${label} for` },
      make('option', { value: '', textContent: 'selected ball' }), make('option', { value: '-all', textContent: 'every ball' })) : '')));
  const scale = $('lab-scale');
  const shows = () => showKinds.filter(([kind]) => $(`show-${kind}`).checked)
    .map(([kind]) => kind + ($(`show-${kind}-of`)?.value || ''));
  function setShows() {
    const names = shows();
    M._ballsSetOverlay(names.reduce((bits, name) => bits | (1 << kShows.indexOf(name)), 0));
    page.readState();
    const v = `1 unit a tick = ${state.velocityScale} units of length`;
    const p = `1 mass × unit a tick = ${state.momentumScale} units of length`;
    const words = [`Velocity (yellow): ${v}`, `Momentum (magenta): ${p}`, `Change in momentum at a paused tick (red): ${p}`,
      `Centre of mass (cyan) and its velocity: ${v}`, 'Paths of the last 300 ticks (green)'];
    scale.textContent = showKinds.map(([kind], i) => (names.some((name) => name.startsWith(kind)) ? words[i] : '')).filter(Boolean).join('. ');
    scale.hidden = !names.length;
  }
  showBox.addEventListener('change', () => { setShows(); address(); });
  // The boxes as the names give them, and the overlay so.
  function showNames(names) {
    for (const [kind] of showKinds) {
      $(`show-${kind}`).checked = names.includes(kind) || names.includes(`${kind}-all`);
      const of = $(`show-${kind}-of`);
      if (of) of.value = names.includes(`${kind}-all`) ? '-all' : '';
    }
    setShows();
  }

  // The address: the scene, and when paused the tick and a turned view,
  // and what the view shows over the world; left as it asked while a far
  // tick opens.
  let written = location.hash;
  function address() {
    if (state.seeking) return;
    const parts = scene ? [scene] : [];
    if (page.paused()) {
      parts.push(`tick=${state.tick}`);
      if (page.turned()) parts.push(`view=${state.angleX},${state.angleY}`);
    }
    if (shows().length) parts.push(`show=${shows().join(',')}`);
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
  // for none), as its decoded text (an address percent-encoded whole,
  // "sheet%3D6%26tick%3D100", is "sheet=6&tick=100"). Each part is judged on
  // its own: a scene the reader refuses gives the demo's own scene (and no
  // tick or view of it); a tick or a view refused, or given twice, is left
  // out, and the rest of the address opens. The notice says what it
  // ignored, and why. The scene's text is read once.
  const notice = $('lab-notice');
  // At most 80 characters of what was ignored, then "…".
  const quote = (ignored) => {
    const characters = Array.from(ignored);
    return characters.length > 80 ? `${characters.slice(0, 80).join('')}…` : ignored;
  };
  function tell(ignored, reason, instead = 'It shows the demo’s own scene instead.') {
    notice.textContent = reason ? `The address asked for “${quote(ignored)}”, which this page ignored: ${reason}. ${instead}` : '';
    notice.hidden = !reason;
  }
  function viewReason(view) {
    // Two finite angles, each a float: 1e300 is none.
    const angles = view.split(',').map((part) => (part.trim() ? Math.fround(Number(part)) : NaN));
    return angles.length === 2 && angles.every(Number.isFinite) ? ''
      : `view must be two angles in degrees, x and y, not '${quote(view)}'`;
  }
  function open(hash) {
    let asked = hash.replace(/^#/, '');
    try {
      asked = decodeURIComponent(asked);
    } catch {
      // Not percent-encoding ("%zz"): the text as it is, for the reader.
    }
    const pairs = asked.split('&').filter(Boolean);
    const ignored = [], reasons = [];
    // The page's own keys, each taken out of the scene's text; given twice,
    // both left out.
    const take = (name, reasonOf) => {
      const found = pairs.filter((pair) => pair.startsWith(`${name}=`));
      for (const pair of found) pairs.splice(pairs.indexOf(pair), 1);
      const value = found.length === 1 ? found[0].slice(name.length + 1) : undefined;
      const reason = found.length > 1 ? `'${name}' is given twice` : value !== undefined ? reasonOf(value) : '';
      if (!reason) return value;
      ignored.push(...found);
      reasons.push(reason);
      return undefined;
    };
    const tick = take('tick', (value) => (page.wholeTick(value) ? ''
      : `tick must be a whole number of ticks from 0 to ${page.kFarthestTick}, not '${quote(value)}'`));
    const view = take('view', viewReason);
    const show = take('show', (value) => {
      const unknown = value.split(',').filter((name) => !kShows.includes(name));
      return unknown.length ? `show must name what to show, of ${kShows.join(', ')}, not '${quote(unknown.join(','))}'` : '';
    });
    // Before the scene starts, so that a path runs from its tick 0.
    showNames(show ? show.split(',') : []);
    const wanted = pairs.join('&');
    const sceneReason = setScene(wanted);
    if (sceneReason) {
      tell(asked, sceneReason);
      setScene('');
    } else {
      tell(ignored.join('&'), reasons.join('; '), wanted || tick !== undefined ? 'It opens the rest of the address.' : undefined);
    }
    scene = sceneReason ? '' : wanted;
    setPanel(scene);
    page.turned(false);
    const moment = !sceneReason && tick !== undefined;
    viewAsked = moment && view !== undefined ? view.split(',').map(Number) : null;
    if (moment) {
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

  // A click or a tap that doesn't drag selects the ball under it, or else
  // the nearest within a finger's reach of its drawn edge (kReach CSS
  // pixels), or none. On a phone (the lab's one column, lab.css), the
  // ball's numbers then come into view, if they are off the screen.
  const phone = matchMedia('(max-width: 559px)');
  const kReach = 20;
  let down = null;
  M.canvas.addEventListener('pointerdown', (event) => { down = [event.offsetX, event.offsetY]; });
  M.canvas.addEventListener('pointerup', (event) => {
    if (!down || Math.hypot(event.offsetX - down[0], event.offsetY - down[1]) > 4) return;
    const scale = M.canvas.width / M.canvas.clientWidth;
    M._ballsPick(event.offsetX * scale, event.offsetY * scale, kReach * scale);
    page.readState();
    showBall();
    down = null;
    if (state.selected < 0 || !phone.matches || document.fullscreenElement || $('lab-body').hidden) return;
    const box = ballView.getBoundingClientRect();
    if (box.top < 0 || box.bottom > innerHeight) ballView.scrollIntoView({ block: 'nearest' });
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
