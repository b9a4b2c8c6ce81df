// A browser's first WebGL context also starts its graphics (a software
// renderer's, up to a second): here, in a worker, while the page's own main
// thread stays free. The page waits for this before making its own (page.js).
'use strict';
try {
  self.canvas = new OffscreenCanvas(1, 1);
  self.canvas.getContext('webgl', { antialias: true });
} finally {
  postMessage('ready');
}
