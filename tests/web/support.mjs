// What the page's tests and benchmark share: a static server for the built
// site on 127.0.0.1, and a browser driven by puppeteer-core: Debian's
// headless Chromium, or its Firefox ESR. Nothing here downloads a browser.
//
// From the environment, each with a default for a run by hand from the
// repository:
//   BALLS_SITE          the built site (build/web/site)
//   BALLS_BROWSER       "chromium" or "firefox" (chromium)
//   BALLS_SIM           a native balls-sim, for nativeHash (no default)
//   BALLS_NODE_MODULES  the folder that holds node_modules/puppeteer-core
//                       (tests/web)
//   BALLS_DISPLAY_FILE  a file that holds the X display to use (Firefox has
//                       WebGL only with one); without it, DISPLAY as it is
import { createServer } from 'node:http';
import zlib from 'node:zlib';
import { createHash } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { readFileSync } from 'node:fs';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const repository = path.resolve(here, '../..');
export const site = path.resolve(process.env.BALLS_SITE || path.join(repository, 'build/web/site'));
export const engine = process.env.BALLS_BROWSER || 'chromium';

// The native balls-sim's hash after that many ticks (BALLS_SIM): what the
// page's must equal.
export const nativeHash = (ticks) =>
  execFileSync(process.env.BALLS_SIM, ['--ticks', String(ticks), '--hash'], { encoding: 'utf8' }).trim();
if (engine !== 'chromium' && engine !== 'firefox') throw new Error(`BALLS_BROWSER: no browser "${engine}"`);

export const modules = path.resolve(process.env.BALLS_NODE_MODULES || here);
const puppeteer = createRequire(path.join(modules, 'node_modules', 'index.js'))('puppeteer-core');

if (process.env.BALLS_DISPLAY_FILE) {
  process.env.DISPLAY = readFileSync(process.env.BALLS_DISPLAY_FILE, 'utf8').trim();
}

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// Serves the site on a free port of 127.0.0.1, a folder's address as its
// index.html, but for the files named in `missing` (404), with `headers` on
// every response, and with `compress`, compressed to a browser that takes
// it, as static hosts send text and WebAssembly: Brotli (at its best) where
// the browser accepts "br", else gzip (-9), each made once a file
// (the benchmark's); resolves to its address
// and its controls: `served`, the path and body length of each file it has
// sent, `serveFrom(folder)`, which serves another build of the site from
// then on, and `stop()`, which drops every connection and takes no more,
// as a server gone away.
export async function serveSite({ missing = [], headers = {}, compress = false } = {}) {
  let root = site;
  const served = [];
  const compressed = new Map(); // a file's bytes and encoding: the bytes sent
  const server = createServer(async (request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname;
    const file = path.join(root, path.normalize(name.endsWith('/') ? `${name}index.html` : name));
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    try {
      if (missing.includes(path.basename(file))) throw new Error('left out');
      let body = await readFile(file);
      const type = types[path.extname(file)] || 'application/octet-stream';
      const encoding = {};
      const accepted = request.headers['accept-encoding'] || '';
      const coding = ['br', 'gzip'].find((name) => new RegExp(`\\b${name}\\b`).test(accepted));
      if (compress && !type.startsWith('image/') && coding) {
        const key = `${createHash('sha256').update(body).digest('hex')} ${coding}`;
        if (!compressed.has(key)) {
          compressed.set(key, coding === 'br'
            ? zlib.brotliCompressSync(body, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } })
            : zlib.gzipSync(body, { level: 9 }));
        }
        body = compressed.get(key);
        Object.assign(encoding, { 'Content-Encoding': coding, Vary: 'Accept-Encoding' });
      }
      response.writeHead(200, { 'Content-Type': type, ...encoding, ...headers });
      response.end(body);
      served.push([name, body.length]);
    } catch {
      response.writeHead(404, headers).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    served,
    serveFrom: (folder) => { root = path.resolve(folder); },
    stop: () => { server.close(); server.closeAllConnections(); },
    close: () => server.close(),
  };
}

// A program as found on PATH.
const onPath = (name) => execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();

// The browser, headless, with WebGL on its software renderer: SwiftShader
// in Chromium, Mesa's llvmpipe through the X display in Firefox. None of
// their calls home. `webgl: false` turns WebGL off, `reducedMotion` makes
// the page's system ask for reduced motion, and `colorScheme` ("light" or
// "dark") sets the one it prefers.
export async function launchBrowser({ webgl = true, reducedMotion = false, colorScheme } = {}) {
  if (engine === 'firefox') {
    return puppeteer.launch({
      browser: 'firefox',
      executablePath: process.env.FIREFOX || onPath('firefox-esr'),
      headless: true,
      extraPrefsFirefox: {
        'webgl.disabled': !webgl,
        // Scrollbars over the page, taking none of its width, as Chromium's
        // --hide-scrollbars below: the page with its lab is taller than a
        // test's window.
        'ui.useOverlayScrollbars': 1,
        ...(reducedMotion ? { 'ui.prefersReducedMotion': 1 } : {}),
        ...(colorScheme ? { 'layout.css.prefers-color-scheme.content-override': colorScheme === 'dark' ? 0 : 1 } : {}),
      },
    });
  }
  const args = [
    '--use-angle=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-quic',
    '--no-first-run',
    '--hide-scrollbars',
  ];
  if (!webgl) args.push('--disable-webgl', '--disable-3d-apis');
  if (reducedMotion) args.push('--force-prefers-reduced-motion');
  if (colorScheme) args.push(`--blink-settings=preferredColorScheme=${colorScheme === 'dark' ? 0 : 1}`);
  // Root can't run Chromium's sandbox, so only root goes without.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || onPath('chromium'), headless: true, args });
}

// A new page of the site, with every console message and page error kept.
export async function openPage(browser, url, { width = 1000, height = 800, scale = 1, ...more } = {}) {
  const page = await browser.newPage();
  const messages = [];
  page.on('console', (message) => messages.push(`${message.type()}: ${message.text()}`));
  page.on('pageerror', (error) => messages.push(`pageerror: ${error.message}`));
  await page.setViewport({ width, height, deviceScaleFactor: scale, ...more });
  await page.goto(url, { waitUntil: 'load' });
  return { page, messages };
}

// The RGB pixels of a PNG that the browser wrote (8-bit RGB or RGBA, not
// interlaced): { width, height, rgb }, rows from the top.
export function decodePng(png) {
  const { inflateSync } = zlib;
  let offset = 8;
  let width = 0, height = 0, channels = 0;
  const data = [];
  while (offset < png.length) {
    const length = png.readUInt32BE(offset);
    const type = png.toString('latin1', offset + 4, offset + 8);
    const body = png.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs');
      channels = { 2: 3, 6: 4 }[body[9]];
      if (!channels) throw new Error('only RGB and RGBA PNGs');
    } else if (type === 'IDAT') {
      data.push(body);
    }
    offset += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * channels;
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - c;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c) ? a
        : Math.abs(p - b) <= Math.abs(p - c) ? b : c;
      const predictor = [0, a, b, (a + b) >> 1, paeth][filter];
      pixels[y * stride + x] = (line[x] + predictor) & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) pixels.copy(rgb, i * 3, i * channels, i * channels + 3);
  return { width, height, rgb };
}

// A binary PPM (P6, maxval 255), as desktop_frame writes it.
export function decodePpm(ppm) {
  const header = ppm.toString('latin1', 0, 64).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header) throw new Error('not a binary PPM');
  const width = Number(header[1]), height = Number(header[2]);
  return { width, height, rgb: ppm.subarray(header[0].length, header[0].length + width * height * 3) };
}
