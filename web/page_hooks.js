// What the program tells the page (page.js), as functions that C++ calls.
mergeInto(LibraryManager.library, {
  // GLUT's timer, as Emscripten's own, but it also tells the page when each
  // timer callback (the program has one: the tick) began and ended, so that
  // the page can count the ticks and time their work.
  glutTimerFunc__deps: ['$safeSetTimeout'],
  glutTimerFunc__sig: 'viii',
  glutTimerFunc: function(msec, func, value) {
    safeSetTimeout(function() {
      var start = performance.now();
      {{{ makeDynCall('vi', 'func') }}}(value);
      if (Module['onTick']) Module['onTick'](start, performance.now());
    }, msec);
  },

  // The GL context exists and the world is set up: the page sizes the canvas
  // and hands its size to reshape, before the first frame.
  ballsCanvasReady: function() {
    if (Module['onCanvasReady']) Module['onCanvasReady']();
  },
});
