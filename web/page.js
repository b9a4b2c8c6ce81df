// The page around the program: it sizes the canvas in device pixels, hands
// the program the pointer's drags and the canvas's size, and shows the tick,
// the view and the state's hash under the canvas after every frame.
//
// For the tests only, "?hold=N" starts the program at tick N of the starting
// scene and keeps it there. With no parameter it runs as the desktop does.
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const status = document.getElementById('status');
  const hold = new URLSearchParams(location.search).get('hold');
  const held = hold !== null && /^[0-9]+$/.test(hold);

  // What the benchmark and the tests read.
  const stats = { ticks: held ? Number(hold) : 0, work: [], firstFrame: null, reshapes: [] };
  window.ballsStats = stats;

  function showStatus() {
    const x = Module._ballsAngleX().toFixed(2);
    const y = Module._ballsAngleY().toFixed(2);
    const hash = Module.UTF8ToString(Module._ballsHash());
    status.textContent = `tick ${stats.ticks} · view ${x}°, ${y}° · state ${hash}`;
  }

  // The drawing buffer follows the canvas's size on screen, in device
  // pixels, so that it is sharp on high-density screens.
  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.round(canvas.clientWidth * ratio);
    const height = Math.round(canvas.clientHeight * ratio);
    if (width === canvas.width && height === canvas.height && stats.reshapes.length) return;
    canvas.width = width;
    canvas.height = height;
    Module._ballsReshape(width, height);
    stats.reshapes.push([width, height]);
    showStatus();
  }

  // A pointer moved with a button held (mouse, pen or finger): its position
  // in canvas pixels from the top left, as the desktop's motion callback.
  function onPointerMove(event) {
    if (event.buttons === 0) return;
    const x = Math.round(event.offsetX * canvas.width / canvas.clientWidth);
    const y = Math.round(event.offsetY * canvas.height / canvas.clientHeight);
    Module._ballsMotion(x, y);
    if (held) showStatus();
  }

  window.Module = {
    canvas: canvas,
    arguments: held ? ['--hold', hold] : [],
    onCanvasReady: function () {
      fitCanvas();
      new ResizeObserver(fitCanvas).observe(canvas);
      window.addEventListener('resize', fitCanvas); // also a new pixel ratio
      canvas.addEventListener('pointerdown', (event) => canvas.setPointerCapture(event.pointerId));
      canvas.addEventListener('pointermove', onPointerMove);
      if (held) stats.firstFrame = performance.now();
    },
    onTick: function (start, end) {
      stats.ticks += 1;
      if (stats.work.length < 100000) stats.work.push(end - start);
      if (stats.firstFrame === null) stats.firstFrame = end;
      showStatus();
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  };
})();
