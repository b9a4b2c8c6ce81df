// What the program tells the page (page.js), as functions that C++ calls,
// and the parts of Emscripten's GLUT that the page does its own way.
mergeInto(LibraryManager.library, {
  // GLUT's start, without its listeners on the window: the page hands the
  // program the pointer itself (page.js), and GLUT's touch handler cancels
  // touchend events that can't be cancelled, which the browser logs.
  glutInit__deps: ['$GLUT'],
  glutInit__sig: 'vii',
  glutInit: function(argcp, argv) {
    GLUT.initTime = Date.now();
  },

  // GLUT's timer, as Emscripten's own, but it also tells the page when each
  // timer callback (the program has one: the tick) began and ended, so that
  // the page can count the ticks and time their work, and the lab when one
  // starts. While the page is
  // paused (Module.paused), a callback that falls due waits instead, in
  // Module.resumeTick, which arms it again.
  glutTimerFunc__deps: ['$safeSetTimeout'],
  glutTimerFunc__sig: 'viii',
  glutTimerFunc: function(msec, func, value) {
    function fire() {
      if (Module['paused']) {
        Module['resumeTick'] = function() { safeSetTimeout(fire, msec * (Module['slowdown'] || 1)); };
        return;
      }
      var start = performance.now();
      if (Module['onTickStart']) Module['onTickStart']();
      {{{ makeDynCall('vi', 'func') }}}(value);
      if (Module['onTick']) Module['onTick'](start, performance.now());
    }
    // The lab's slower speeds (lab.js): the same ticks, further apart.
    safeSetTimeout(fire, msec * (Module['slowdown'] || 1));
  },

  // The GL context exists and the world is set up: the page sizes the canvas
  // and hands its size to reshape, before the first frame.
  ballsCanvasReady: function() {
    if (Module['onCanvasReady']) Module['onCanvasReady']();
  },

  // The browser gave no WebGL context: the program stops, and the page says
  // why.
  ballsNoWebGL: function() {
    if (Module['onNoWebGL']) Module['onNoWebGL']();
  },
});
