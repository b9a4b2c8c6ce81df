// The page around the program: it loads the program and says so when it
// can't run, sizes the canvas in device pixels, hands the program the
// pointer's drags (in CSS pixels) and the canvas's size, pauses and resumes
// the ticks, fills the screen, and shows the tick, the view and the state's
// hash under the canvas after every frame. The program's session (C++)
// owns the state; the page sends it commands and reads what it shows from
// one snapshot in the module's memory (web/page_state.h), which the
// program writes after every tick and every command: a tick costs no call
// from here into the program. For learners and for everyone
// without a pointer (see "A closer look" below): the arrow keys turn the
// view, a step moves a paused world on by one tick, a readout shows the
// world's totals of energy and momentum, and a screen reader hears the
// state when it pauses, steps and resumes. It says when a new build of the
// site is waiting, and loads it on asking.
//
// It starts running, as the desktop does, unless the system asks for
// reduced motion: then it starts paused, and says why. For the tests only,
// "?hold=N" starts the program at tick N (0 ... 10^9) of the starting scene
// and keeps it there.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const stage = document.getElementById('stage');
  const status = document.getElementById('status');
  const message = document.getElementById('message');
  const pauseButton = document.getElementById('pause');
  const fullscreenButton = document.getElementById('fullscreen');
  const player = document.getElementById('player');
  // The farthest tick an address may ask for: 10^9 ticks, 11 hours of the
  // demo's time, opened in slices (lab.js).
  const kFarthestTick = 1e9;
  const wholeTick = (text) => /^[0-9]+$/.test(text) && Number(text) <= kFarthestTick;
  const hold = new URLSearchParams(location.search).get('hold');
  const held = hold !== null && wholeTick(hold);
  const reducedMotion = matchMedia('(prefers-reduced-motion: reduce)').matches;

  // What the benchmark and the tests read.
  const stats = { ticks: held ? Number(hold) : 0, work: [], firstFrame: null, reshapes: [] };
  window.ballsStats = stats;

  // The snapshot: each field's index in the module's memory, as a double
  // (HEAPF64) or a 32-bit integer (HEAP32), from the layout whose address
  // is its first field (web/page_state.h), and the fields as last read.
  let fields = [];
  const state = {};
  function readLayout() {
    const base = Module._ballsState();
    let offset = 0;
    fields = text(Module.HEAP32[base / 4]).split(',').filter(Boolean).map((field) => {
      const [name, kind] = field.split(':');
      const size = kind === 'f' ? 8 : 4;
      offset += size;
      return [name, (base + offset - size) / size, size === 8];
    });
  }
  function readState() {
    for (const [name, at, double] of fields) state[name] = (double ? Module.HEAPF64 : Module.HEAP32)[at];
    stats.ticks = state.tick;
    return state;
  }
  // For the tests: the snapshot as it is now.
  window.ballsState = () => ({ ...readState() });
  const text = (pointer) => Module.UTF8ToString(pointer);
  // No tick will come: paused, held, or opening a far tick.
  const still = () => held || state.paused || state.seeking;

  let ready = false; // the program runs on a WebGL context of its own
  // The lab (lab.js), once the program runs; until then, one that does
  // nothing.
  let lab = { shown() {}, ticked() {}, seekMoved() {}, sceneOption: () => '', spoken: () => '' };

  // The page as it will be shown, before its first paint and so before the
  // program starts, so that nothing moves when it does: a screen too low
  // for the help and the lab beside the canvas has them folded, shown on
  // asking, and a browser that can't fill the screen (as on some phones) has
  // no button for it.
  if (matchMedia('(orientation: landscape) and (max-height: 500px)').matches) {
    document.getElementById('help').open = false;
    document.getElementById('lab').open = false;
  }
  document.documentElement.dataset.folded = '';
  fullscreenButton.hidden = !document.fullscreenEnabled;

  // The script URLs that the page hands the browser: the program, its
  // graphics worker and its service worker, the page's own files only. Under
  // a Content-Security-Policy that requires Trusted Types
  // ("require-trusted-types-for 'script'"), through a policy of the page's
  // own, "balls", which refuses any other; elsewhere, the names as they are.
  const scriptURL = (() => {
    const own = ['balls.js', 'warm_graphics.js', 'service_worker.js', 'lab_study.js'];
    const policy = window.trustedTypes?.createPolicy('balls', {
      createScriptURL(name) {
        if (!own.includes(name)) throw new TypeError(`${name} is not a script of this page`);
        return name;
      },
    });
    return (name) => (policy ? policy.createScriptURL(name) : name);
  })();


  // A short text over the canvas, of a kind: "loading", "paused" or "lost"
  // (the page runs), or "failure" (it does not, and stays so). Null text
  // takes it away.
  function say(text, kind) {
    if (message.dataset.kind === 'failure') return;
    message.hidden = text === null;
    message.dataset.kind = text === null ? '' : kind;
    message.replaceChildren(...(text || []));
  }

  function fail(...text) {
    say(text, 'failure');
    for (const line of document.getElementById('readouts').children) line.textContent = '';
  }

  // A line's parts, between separators, as elements that the narrow
  // layouts put on lines of their own (page.css).
  const parts = (...texts) => texts.flatMap((text, i) => [
    ...(i ? [Object.assign(document.createElement('span'), { className: 'separator', textContent: ' · ' })] : []),
    Object.assign(document.createElement('span'), { className: 'part', textContent: text }),
  ]);

  const code = (text) => Object.assign(document.createElement('code'), { textContent: text });

  const notLoaded = (what) => fail('The program failed to load: ', code(what),
    '. Reload the page; if it fails again, the site is missing some of its files.');

  // Whether this page may compile no WebAssembly at all: the smallest
  // module refused is a Content-Security-Policy without 'wasm-unsafe-eval',
  // not a missing file.
  function wasmRefused() {
    if (typeof WebAssembly !== 'object') return false;
    try {
      new WebAssembly.Module(new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
      return false;
    } catch {
      return true;
    }
  }

  const notCompiled = (what) => wasmRefused()
    ? fail('This page may not run WebAssembly here: the site’s Content-Security-Policy must allow it, with ',
      code("script-src 'self' 'wasm-unsafe-eval'"), ' (the browser said: ', code(what), ').')
    : notLoaded(what);

  // After one visit, the service worker keeps the site's files, so that a
  // reload works without the server (web/service_worker.js). Refused (a
  // private window, a policy), the page runs as before.
  function keepForOffline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register(scriptURL('service_worker.js')).then(watchForUpdates, () => {});
  }

  // A new build of the site, installed beside this one, waits until every
  // page of this one is closed. Meanwhile the page says so, and on asking
  // the new build takes over and the page loads again from it. When another
  // tab has asked, this page, still whole from the old build, offers to
  // load again too. The browser looks for a new build as a page opens, and
  // this page looks again whenever it is shown. A new build that fails to
  // install (a file of it missing on the server, or not of its build, as
  // from a host halfway through an upload) leaves this one in use, and the
  // page says so, with a button to try again.
  function watchForUpdates(registration) {
    const update = document.getElementById('update');
    const button = document.getElementById('load-update');
    let asked = false;
    const controlled = navigator.serviceWorker.controller !== null; // not a first visit
    const offer = (text, load, label = 'Load it') => {
      document.getElementById('update-text').textContent = text;
      button.textContent = label;
      button.onclick = load;
      update.hidden = false;
    };
    const offerWaiting = () => {
      const waiting = registration.waiting;
      if (!waiting || !navigator.serviceWorker.controller) return;
      offer('A new version of this page is ready.', () => {
        asked = true;
        button.disabled = true;
        waiting.postMessage('take over');
      });
    };
    offerWaiting();
    const watchInstall = (worker) => {
      if (!worker) return;
      let installed = false;
      worker.addEventListener('statechange', () => {
        if (worker.state === 'installed') {
          installed = true;
          offerWaiting();
        } else if (worker.state === 'redundant' && !installed && registration.active) {
          offer('A new version of this page is on the server, but it could not be installed, ' +
            'so this page stays on the version it has.', () => {
            update.hidden = true;
            registration.update().catch(() => {});
          }, 'Try again');
        }
      });
    };
    watchInstall(registration.installing);
    registration.addEventListener('updatefound', () => watchInstall(registration.installing));
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (asked) location.reload();
      else if (controlled) offer('A new version of this page is in use in another tab.', () => location.reload());
    });
    document.addEventListener('visibilitychange', () => {
      if (document.visibilityState === 'visible') registration.update().catch(() => {});
    });
  }

  // From the snapshot as last read.
  function showStatus() {
    const x = state.angleX.toFixed(2);
    const y = state.angleY.toFixed(2);
    status.replaceChildren(...parts(`tick ${stats.ticks}`, `view ${x}°, ${y}°`, `state ${text(state.hashText)}`));
    showOrigin();
    showTotals();
  }

  // After a command: the snapshot read, and what a page with no tick to
  // come shows of it.
  function update() {
    readState();
    showStatus();
    showPaused();
    lab.shown();
  }

  // The drawing buffer follows the canvas's size on screen in device
  // pixels (so that it is sharp on high-density screens), and the world's
  // reshape follows the drawing buffer.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(canvas.clientWidth * ratio);
    const height = Math.round(canvas.clientHeight * ratio);
    if (width === canvas.width && height === canvas.height && stats.reshapes.length) return;
    canvas.width = width;
    canvas.height = height;
    Module._ballsReshape(width, height);
    stats.reshapes.push([width, height]);
    readState();
    showStatus();
  }

  // Fits the canvas again when its size in CSS pixels changes, or the pixel
  // ratio does (zoom, another screen): a media query of the ratio now,
  // made anew after each change.
  function watchSize() {
    fitCanvas();
    new ResizeObserver(() => fitCanvas()).observe(canvas);
    const watchRatio = () => {
      const query = matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
      query.addEventListener('change', () => {
        fitCanvas();
        watchRatio();
      }, { once: true });
    };
    watchRatio();
  }

  // A pointer moved with a button held (mouse, pen or finger): its position
  // in CSS pixels from the canvas's top left, as the desktop's motion
  // callback gets it in the window's pixels, so that the view turns one
  // degree per CSS pixel on every screen. With no tick to draw it, the
  // program draws the turned view at once, and the page shows it.
  function onPointerMove(event) {
    if (event.buttons === 0 || !ready) return;
    const before = viewAngles();
    Module._ballsMotion(Math.round(event.offsetX), Math.round(event.offsetY));
    readState();
    noteTurn(before);
    if (still()) update();
  }

  // Paused or running; resuming a far tick being opened lets it go where
  // it is (lab.js).
  function setPaused(paused) {
    const was = state.paused === 1;
    Module._ballsSetPaused(paused ? 1 : 0);
    readState();
    showPaused();
    lab.shown();
    if (paused !== was) announce(paused ? 'Paused' : 'Running');
    if (!paused && message.dataset.kind === 'paused') say(null);
  }

  function showPaused() {
    pauseButton.textContent = state.paused ? 'Resume' : 'Pause';
    stepButton.disabled = !(held || state.paused);
  }

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else {
      // Refused without a user's gesture, or in a frame that may not: the
      // page stays as it is.
      player.requestFullscreen().catch(() => {});
    }
  }

  // Whether a key pressed on this element is the element's own: Space and
  // Enter press a focused button, open the help's summary or follow a link,
  // and every key types into a field. The page's keys leave those alone.
  const ownsKeys = (element) => element instanceof Element &&
    element.closest('button, summary, a[href], input, select, textarea, [contenteditable]') !== null;
  const typesKeys = (element) => element instanceof Element &&
    element.closest('input, select, textarea, [contenteditable]') !== null;

  // Space pauses and resumes, F fills the screen, from anywhere on the page
  // but a control, where Space presses the control, and a field.
  function onKey(event) {
    if (!ready || event.repeat || event.ctrlKey || event.altKey || event.metaKey || typesKeys(event.target)) return;
    if (event.key === ' ' && !ownsKeys(event.target)) {
      setPaused(!state.paused);
    } else if ((event.key === 'f' || event.key === 'F') && document.fullscreenEnabled) {
      toggleFullscreen();
    } else {
      return;
    }
    event.preventDefault();
  }

  // Prevented, so that the browser may restore the context. The world goes
  // on ticking meanwhile; its frames draw nothing until then.
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();
    if (ready) say(['The graphics were lost (the browser reset WebGL). The balls go on moving; ' +
      'waiting for the browser to give the graphics back…'], 'lost');
  });
  canvas.addEventListener('webglcontextrestored', () => {
    if (!ready) return;
    Module._ballsRestoreGraphics();
    if (message.dataset.kind === 'lost') say(null);
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // A closer look: keys to turn the view, a step, the world's totals, what
  // the hash means, and the state told to screen readers.

  const stepButton = document.getElementById('step');
  const origin = document.getElementById('origin');
  const totals = document.getElementById('totals');
  const spoken = document.getElementById('announce');

  // How far one press of an arrow key turns the view: the turn of a drag
  // of this many pixels, a degree each.
  const kKeyStep = 5;

  // True once the view has been turned by hand (a drag or a key), so that
  // the state's hash, which holds the view's angles, is no longer the one
  // balls-sim gives for the tick.
  let viewTurned = false;

  const viewAngles = () => [state.angleX, state.angleY];

  // After the command that may have turned it, and the snapshot read.
  function noteTurn([x, y]) {
    if (state.angleX !== x || state.angleY !== y) viewTurned = true;
  }

  // Whether the shown hash is balls-sim's for the shown tick.
  function showOrigin() {
    if (viewTurned) {
      origin.textContent = 'The hash includes the turned view, so it no longer equals balls-sim’s.';
    } else {
      origin.replaceChildren('The same state as ', code(`balls-sim ${lab.sceneOption()}--ticks ${stats.ticks} --hash`), ' gives.');
    }
  }

  // Energy in full (its last digits show the rounding), momentum to two
  // decimals: both as the world sums them.
  function showTotals() {
    const momentum = [state.momentumX, state.momentumY, state.momentumZ].map((p) => p.toFixed(2));
    totals.replaceChildren(...parts(`energy ${state.kineticEnergy}`, `momentum ${momentum.join(', ')}`));
  }

  // For screen readers, in a polite live region of its own, only when the
  // state changes by the user's hand: the status line itself, which changes
  // 25 times a second, is not live.
  function announce(what) {
    const hash = text(state.hashText);
    const whose = viewTurned ? 'it includes the turned view'
      : `as balls-sim ${lab.sceneOption()}--ticks ${stats.ticks} --hash gives`;
    spoken.textContent = `${what} at tick ${stats.ticks}.${lab.spoken()} State ${hash}, ${whose}.`;
  }

  // One tick while paused (or held), with its frame; none while a far
  // tick is being opened.
  function step() {
    if (!(held || state.paused) || state.seeking) return;
    Module._ballsStep();
    update();
    announce('Stepped');
  }

  // The arrow keys turn the view as a drag of kKeyStep pixels the same way
  // would (held down, they go on turning); S steps. From anywhere on the
  // page, as Space and F.
  function onLookKey(event) {
    if (!ready || event.ctrlKey || event.altKey || event.metaKey || typesKeys(event.target)) return;
    const turns = { ArrowLeft: [kKeyStep, 0], ArrowRight: [-kKeyStep, 0], ArrowUp: [0, kKeyStep], ArrowDown: [0, -kKeyStep] };
    if (event.key in turns) {
      const before = viewAngles();
      Module._ballsTurn(...turns[event.key]);
      readState();
      noteTurn(before);
      showStatus();
      if (still()) lab.shown();
    } else if ((event.key === 's' || (event.key === 'S' && !event.shiftKey)) && !event.repeat) { // Shift+S steps back (lab_study.js)
      step();
    } else {
      return;
    }
    event.preventDefault();
  }

  // Full screen holds the controls too (the whole player): the button says
  // which way it goes, and focus stays where it was, inside the player.
  function onFullscreenChange() {
    fullscreenButton.textContent = document.fullscreenElement ? 'Leave full screen' : 'Full screen';
  }

  function startCloserLook() {
    document.addEventListener('keydown', onLookKey);
    stepButton.addEventListener('click', step);
    document.addEventListener('fullscreenchange', onFullscreenChange);
  }

  window.Module = {
    canvas: canvas,
    arguments: held ? ['--hold', hold] : [],

    // The program's WebAssembly, fetched below as the page starts, at the
    // same time as balls.js, and compiled as it arrives (or once it is all
    // here, from a server that doesn't call it application/wasm). Loaded
    // here rather than by Emscripten, so that a failure is explained.
    // The program starts once the browser's graphics are up (below).
    instantiateWasm: function (imports, receive) {
      const compiled = wasm
        .then((response) => WebAssembly.instantiateStreaming(response.clone(), imports)
          .catch(() => response.arrayBuffer().then((bytes) => WebAssembly.instantiate(bytes, imports))));
      Promise.all([compiled, graphics])
        .then(([result]) => receive(result.instance), (error) => notCompiled(String(error.message || error)));
      return {};
    },
    onAbort: (what) => fail('The program stopped: ', code(String(what)), '. Reload the page to start again.'),
    onNoWebGL: function () {
      fail('This page needs WebGL, which this browser has turned off or cannot give here. ' +
        'Turn on WebGL (or hardware acceleration) in its settings, or open the page in another browser.');
    },
    onCanvasReady: function () {
      ready = true;
      readLayout();
      readState();
      keepForOffline();
      watchSize();
      canvas.addEventListener('pointerdown', (event) => canvas.setPointerCapture(event.pointerId));
      canvas.addEventListener('pointermove', onPointerMove);
      document.addEventListener('keydown', onKey);
      startCloserLook();
      lab = window.ballsLab({
        state, held, kFarthestTick, wholeTick, announce, update, readState, text, scriptURL,
        // What the address asked of ?hold that the page refused.
        refusedHold: hold !== null && !held ? `hold=${hold}` : null,
        paused: () => held || state.paused === 1,
        turned: (turned = viewTurned) => (viewTurned = turned),
      });
      lab.begin();
      pauseButton.addEventListener('click', () => setPaused(!state.paused));
      fullscreenButton.addEventListener('click', toggleFullscreen);
      pauseButton.disabled = false;
      showPaused();
      fullscreenButton.disabled = false;
      if (!held && reducedMotion) {
        setPaused(true);
        say(['Paused, since your system asks for reduced motion. Press Resume or the space bar to start.'], 'paused');
      } else {
        say(null);
      }
      showPaused();
      // Paused (or held), the first frame is the one drawn now; opening a
      // far tick, the one drawn when it is there.
      if (still() && !state.seeking) stats.firstFrame = performance.now();
    },
    // Called by the program (web/page_hooks.js): a tick ran and was drawn,
    // from start to end; the snapshot holds it.
    onTick: function (start, end) {
      readState();
      if (stats.work.length < 100000) stats.work.push(end - start);
      if (stats.firstFrame === null) stats.firstFrame = end;
      showStatus();
      lab.ticked();
    },
    // A slice of a far tick ran; the snapshot holds the tick reached.
    onSeekMoved: function () {
      readState();
      showStatus();
      lab.seekMoved();
      if (!state.seeking && stats.firstFrame === null) stats.firstFrame = performance.now();
    },
  };

  // Browsers don't let a page opened from a file fetch its WebAssembly.
  if (location.protocol === 'file:') {
    fail('This page can’t run from a file: the browser won’t load its WebAssembly from the disk. ' +
      'Serve the folder instead, with ', code('scripts/web'), ' in the source tree, or any static server, such as ',
      code('python3 -m http.server'), ' in this folder, and open the address it gives.');
    return;
  }
  say(['Loading…'], 'loading');
  // The drawing buffer at its size on the screen before the program makes
  // its WebGL context, which is then made once at that size, not remade.
  canvas.width = Math.round(canvas.clientWidth * (window.devicePixelRatio || 1));
  canvas.height = Math.round(canvas.clientHeight * (window.devicePixelRatio || 1));
  // The browser's graphics started in a worker (web/warm_graphics.js)
  // while the program downloads: a browser's first WebGL context starts
  // them, which can take a second, and the program's own context, made
  // after, then takes a few milliseconds of the main thread. The worker
  // stays, with its context: ending it took the main thread 100 ms and more.
  // Without workers, or with the worker refused, the program starts all the
  // same.
  const graphics = new Promise((resolve) => {
    if (typeof Worker !== 'function' || typeof OffscreenCanvas !== 'function') {
      resolve(null);
      return;
    }
    const worker = new Worker(scriptURL('warm_graphics.js'));
    worker.onmessage = () => resolve(worker);
    worker.onerror = () => resolve(null);
  });
  const wasm = fetch('balls.wasm').then((response) => {
    if (!response.ok) throw new Error(`balls.wasm: ${response.status} ${response.statusText}`.trim());
    return response;
  });
  wasm.catch(() => {}); // told when balls.js has asked for it
  const program = document.createElement('script');
  program.src = scriptURL('balls.js');
  program.onerror = () => notLoaded('balls.js');
  document.body.append(program);
})();
