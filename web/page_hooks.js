// What the program tells the page (page.js), as functions that C++ calls,
// and the one part of Emscripten's GLUT that the page does its own way. The
// timer is Emscripten's own glutTimerFunc: the program's tick (web/main.cpp)
// arms it after its work, and tells the page here.
mergeInto(LibraryManager.library, {
  // GLUT's start, without its listeners on the window: the page hands the
  // program the pointer itself (page.js), and GLUT's touch handler cancels
  // touchend events that can't be cancelled, which the browser logs.
  glutInit__deps: ['$GLUT'],
  glutInit__sig: 'vii',
  glutInit: function(argcp, argv) {
    GLUT.initTime = Date.now();
  },

  // A tick ran, from start to end (performance.now()'s milliseconds), and
  // its frame was drawn: the snapshot holds its state.
  ballsTicked: function(start, end) {
    if (Module['onTick']) Module['onTick'](start, end);
  },

  // The next slice of a far tick, func(arg), as a task of its own at once:
  // a message to the page itself, which the 4 ms that browsers put between
  // timers set from timers doesn't slow (a fifth of the time a far tick
  // took), and which input still comes before.
  $sliceChannel: null,
  ballsNextSlice__deps: ['$sliceChannel'],
  ballsNextSlice: function(func, arg) {
    if (!sliceChannel) {
      sliceChannel = new MessageChannel();
      sliceChannel.port1.onmessage = function(event) {
        {{{ makeDynCall('vi', 'event.data[0]') }}}(event.data[1]);
      };
    }
    sliceChannel.port2.postMessage([func, arg]);
  },

  // A slice of a far tick ran: the snapshot holds the tick reached, and
  // whether it is still being sought.
  ballsSeekMoved: function() {
    if (Module['onSeekMoved']) Module['onSeekMoved']();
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
