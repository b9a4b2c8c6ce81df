// The page offline, installable and under a strict Content-Security-Policy,
// in a real browser, headless Chromium or Firefox ESR (as BALLS_BROWSER
// says), each test with a server of its own, so a browser origin of its own:
// a reload without the server, a new build that replaces the old one whole,
// one that can't be installed, two copies of the site in two folders of one
// origin, the web app manifest and its icons, the policy the page carries,
// with Trusted Types required too, and the one it can't run under, and the
// bytes of a first visit. Run by CTest, once in each engine
// (tests/web/CMakeLists.txt).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, copyFileSync, mkdtempSync, readFileSync, rmSync, appendFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { serveSite, launchBrowser, openPage, engine, repository, site, nativeHash } from './support.mjs';

let browser;
const folders = [], servers = [];
before(async () => {
  browser = await launchBrowser();
});
after(async () => {
  await browser?.close();
  for (const server of servers) server.stop();
  for (const folder of folders) rmSync(folder, { recursive: true, force: true });
});

// A server of the site, new to the browser, stopped when the tests end.
async function serve(options) {
  const server = await serveSite(options);
  servers.push(server);
  return server;
}

const statusOf = (page) => page.$eval('#status', (element) => element.textContent);

const ticksOf = (page) => page.evaluate(() => window.ballsStats.ticks);

const waitForTicks = (page, ticks) =>
  page.waitForFunction((n) => window.ballsStats.ticks >= n, { timeout: 20000 }, ticks);

const messageOf = (page) =>
  page.$eval('#message', (element) => ({ kind: element.hidden ? '' : element.dataset.kind, text: element.textContent }));

// The page runs: its ticks advance, and the status shows balls-sim's hash
// at the tick it shows.
async function assertRuns(page, what) {
  const first = (await waitForTicks(page, 1), await ticksOf(page));
  await waitForTicks(page, first + 5);
  const [, tick, hash] = (await statusOf(page)).match(/^tick (\d+) .* state ([0-9a-f]{16})$/) || [];
  assert.equal(hash, nativeHash(Number(tick)), `${what}: ${await statusOf(page)}`);
}

// The service worker of this build controls the page, its cache (the one
// of its folder) filled.
const waitForOffline = (page) => page.waitForFunction(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  return navigator.serviceWorker.controller !== null && registration?.active?.state === 'activated' &&
    registration.installing === null &&
    (await caches.keys()).some((name) => name.startsWith(`balls ${registration.scope} `));
}, { timeout: 20000, polling: 100 });

// What the service worker keeps, and the version it keeps it under, as the
// build wrote them into its service_worker.js.
function keptBy(folder) {
  const worker = readFileSync(path.join(folder, 'service_worker.js'), 'utf8');
  const files = [...worker.matchAll(/^ {2}\['([^']+)', '([0-9a-f]{64})'\]/gm)].map((match) => match[1]);
  return { version: worker.match(/^const version = '([0-9a-f]{16})';$/m)[1], files };
}

// The cache of a build in the folder of that address: named by both.
const cacheOf = (build, scope) => `balls ${scope} ${build.version}`;

// Each file that the service worker keeps, as the page fetches it now.
const filesSeen = (page, files) => page.evaluate(async (names) => {
  const seen = {};
  for (const name of names) seen[name] = Array.from(new Uint8Array(await (await fetch(name)).arrayBuffer()));
  return seen;
}, files);

const filesOf = (folder, files) =>
  Object.fromEntries(files.map((name) => [name, Array.from(readFileSync(path.join(folder, name)))]));

// The browser's own lines for a server gone away (a failed update check of
// the service worker) may stay; nothing of the page's.
const pageLines = (messages) => messages.filter((line) => !/ERR_CONNECTION_REFUSED|NetworkError|Failed to load resource/.test(line));

test('after one visit, the page runs without the server: reloaded, and in a new tab', async () => {
  const server = await serve();
  const { page, messages } = await openPage(browser, server.url);
  await assertRuns(page, 'online');
  await waitForOffline(page);
  server.stop();
  const cases = [
    { name: 'reloaded', open: async () => { await page.reload({ waitUntil: 'load' }); return page; } },
    { name: 'a new tab, held at tick 300', open: async () => (await openPage(browser, `${server.url}?hold=300`)).page },
  ];
  for (const { name, open } of cases) {
    const offline = await open();
    await offline.waitForFunction(() => window.ballsStats.firstFrame !== null, { timeout: 20000 });
    if (name.includes('held')) {
      assert.ok((await statusOf(offline)).endsWith(`state ${nativeHash(300)}`), await statusOf(offline));
    } else {
      await assertRuns(offline, name);
    }
    assert.deepEqual(await messageOf(offline), { kind: '', text: '' }, name);
    if (offline !== page) await offline.close();
  }
  assert.deepEqual(pageLines(messages), []);
  await page.close();
});

// Two builds of the site in folders of their own, the second with a changed
// page and style and its service worker made anew by the build's own script
// (web/service_worker.cmake).
function twoBuilds() {
  const old = mkdtempSync(path.join(tmpdir(), 'balls-site-old-'));
  const fresh = mkdtempSync(path.join(tmpdir(), 'balls-site-new-'));
  folders.push(old, fresh);
  cpSync(site, old, { recursive: true });
  cpSync(site, fresh, { recursive: true });
  const { files } = keptBy(site);
  writeFileSync(path.join(fresh, 'index.html'),
    readFileSync(path.join(fresh, 'index.html'), 'utf8').replace('<title>', '<meta name="build" content="new">\n<title>'));
  appendFileSync(path.join(fresh, 'page.css'), '/* a new build */\n');
  execFileSync(process.env.BALLS_CMAKE, [`-DTEMPLATE=${path.join(repository, 'web/service_worker.js')}`,
    `-DSITE=${fresh}`, `-DFILES=${files.join(',')}`, '-P', path.join(repository, 'web/service_worker.cmake')]);
  const oldBuild = keptBy(old), newBuild = keptBy(fresh);
  assert.notEqual(newBuild.version, oldBuild.version);
  return { old, fresh, files, oldBuild, newBuild };
}

const buildOf = (page) => page.evaluate(() => document.querySelector('meta[name=build]')?.content ?? 'old');

// A page open when the new build reaches the server keeps every file of the
// old one, even once the new worker is installed; the next visit after it
// is closed has every file of the new one, and only the new cache is left.
test("a new build's files replace the old ones whole, never mixed", async () => {
  const { old, fresh, files, newBuild } = twoBuilds();
  const server = await serve();
  server.serveFrom(old);
  const first = await openPage(browser, server.url);
  await waitForOffline(first.page);
  await first.page.close();

  server.serveFrom(fresh);
  const { page: open, messages } = await openPage(browser, server.url);
  await open.waitForFunction(async (cache) => {
    const registration = await navigator.serviceWorker.getRegistration();
    return (await caches.keys()).includes(cache) && registration.installing === null;
  }, { timeout: 20000, polling: 100 }, cacheOf(newBuild, server.url));
  assert.equal(await buildOf(open), 'old');
  assert.deepEqual(await filesSeen(open, files), filesOf(old, files), 'an open page got files of the new build');
  await assertRuns(open, 'the old build, with the new one installed');
  await open.close();

  // The closed tab stops being the old worker's client a moment later, in
  // the browser's own time (seconds on a busy machine); a visit within that
  // moment is still the old build, whole.
  let next;
  for (const deadline = Date.now() + 20000; ;) {
    ({ page: next } = await openPage(browser, server.url));
    if ((await buildOf(next)) === 'new' || Date.now() > deadline) break;
    assert.deepEqual(await filesSeen(next, files), filesOf(old, files), 'a visit before the new build took over got files of the new build');
    await next.close();
    await new Promise((resolve) => setTimeout(resolve, 250));
  }
  assert.equal(await buildOf(next), 'new', 'the new build did not take over once the old page was closed');
  assert.deepEqual(await filesSeen(next, files), filesOf(fresh, files), 'the next visit has files of the old build');
  await next.waitForFunction(async (cache) => JSON.stringify(await caches.keys()) === JSON.stringify([cache]),
    { timeout: 20000, polling: 100 }, cacheOf(newBuild, server.url));
  await assertRuns(next, 'the new build');
  assert.deepEqual(messages, []);
  await next.close();
});

// Two pages of the old build open when the new build is installed: each
// says that a new version is ready, still on every file of the old build.
// Asked in one, the new build takes over and that page loads again, whole
// from the new build, with only its cache left; the other, still whole
// from the old build, says that a new version is in use and loads it on
// asking.
test('a page says when a new build is waiting, and loads it on asking', async () => {
  const { old, fresh, files, newBuild } = twoBuilds();
  const server = await serve();
  server.serveFrom(old);
  const first = await openPage(browser, server.url);
  await waitForOffline(first.page);
  const second = await openPage(browser, server.url);
  const notice = (page) => page.$eval('#update', (element) => (element.hidden ? '' : element.textContent.trim()));
  assert.equal(await notice(first.page), '', 'a notice with no new build');

  server.serveFrom(fresh);
  await first.page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
  for (const { page } of [first, second]) {
    await page.waitForFunction(() => !document.getElementById('update').hidden, { timeout: 20000, polling: 100 });
    assert.match(await notice(page), /new version of this page is ready/);
    assert.equal(await buildOf(page), 'old');
    assert.deepEqual(await filesSeen(page, files), filesOf(old, files), 'a page with the notice got files of the new build');
  }
  await first.page.bringToFront(); // a click waits for a frame, which a hidden tab doesn't draw
  await Promise.all([first.page.waitForNavigation({ timeout: 20000 }), first.page.click('#load-update')]);
  await first.page.waitForFunction(() => window.ballsStats.firstFrame !== null, { timeout: 20000 });
  assert.equal(await buildOf(first.page), 'new');
  assert.equal(await notice(first.page), '');
  assert.deepEqual(await filesSeen(first.page, files), filesOf(fresh, files), 'the loaded page has files of the old build');
  assert.deepEqual(await first.page.evaluate(() => caches.keys()), [cacheOf(newBuild, server.url)]);
  await assertRuns(first.page, 'the new build, loaded on asking');

  await second.page.waitForFunction(() => /in use/.test(document.getElementById('update').textContent),
    { timeout: 20000, polling: 100 });
  assert.equal(await buildOf(second.page), 'old');
  await second.page.bringToFront();
  await Promise.all([second.page.waitForNavigation({ timeout: 20000 }), second.page.click('#load-update')]);
  assert.equal(await buildOf(second.page), 'new');
  assert.deepEqual(pageLines([...first.messages, ...second.messages]), []);
  await first.page.close();
  await second.page.close();
});

// A new build that the service worker can't install, as from a host
// halfway through an upload: its page.css still the old build's. The open
// page says so, and stays whole on its build; once the upload is whole, Try
// again installs the new build, which the page then offers.
test("a page says when a new build can't be installed, stays on its own, and tries again on asking", async () => {
  const { old, fresh, files, oldBuild } = twoBuilds();
  const halfway = mkdtempSync(path.join(tmpdir(), 'balls-site-halfway-'));
  folders.push(halfway);
  cpSync(fresh, halfway, { recursive: true });
  copyFileSync(path.join(old, 'page.css'), path.join(halfway, 'page.css'));
  const server = await serve();
  server.serveFrom(old);
  const { page, messages } = await openPage(browser, server.url);
  await waitForOffline(page);
  const notice = () => page.$eval('#update', (element) => (element.hidden ? '' : element.textContent.trim()));

  server.serveFrom(halfway);
  await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update().catch(() => {}));
  await page.waitForFunction(() => !document.getElementById('update').hidden, { timeout: 20000, polling: 100 });
  assert.match(await notice(), /new version of this page is on the server, but it could not be installed.*Try again$/s);
  assert.equal(await buildOf(page), 'old');
  assert.deepEqual(await filesSeen(page, files), filesOf(old, files), 'a failed install changed the files of the page');
  assert.deepEqual(await page.evaluate(() => caches.keys()), [cacheOf(oldBuild, server.url)]);
  await assertRuns(page, 'the old build, after a failed install');

  server.serveFrom(fresh);
  await page.click('#load-update');
  await page.waitForFunction(() => /is ready/.test(document.getElementById('update').textContent), { timeout: 20000, polling: 100 });
  assert.match(await notice(), /new version of this page is ready\.\s*Load it$/);
  assert.equal(await buildOf(page), 'old');
  assert.deepEqual(pageLines(messages), []);
  await page.close();
});

// Two copies of the site on one origin, in folders of their own (two
// builds, one in each), share the origin's caches: each keeps a cache of its
// own, and both run without the server, each whole on its own build.
test('two copies of the site in two folders of one origin keep caches of their own and both run offline', async () => {
  const { old, fresh, files, oldBuild, newBuild } = twoBuilds();
  const root = mkdtempSync(path.join(tmpdir(), 'balls-sites-'));
  folders.push(root);
  const copies = [{ folder: 'one', from: old, build: 'old', kept: oldBuild }, { folder: 'two', from: fresh, build: 'new', kept: newBuild }];
  for (const { folder, from } of copies) cpSync(from, path.join(root, folder), { recursive: true });
  const server = await serve();
  server.serveFrom(root);
  for (const copy of copies) {
    copy.url = `${server.url}${copy.folder}/`;
    copy.opened = await openPage(browser, copy.url);
    await assertRuns(copy.opened.page, copy.folder);
    await waitForOffline(copy.opened.page);
  }
  assert.deepEqual((await copies[0].opened.page.evaluate(() => caches.keys())).sort(),
    copies.map(({ kept, url }) => cacheOf(kept, url)).sort());
  server.stop();
  for (const { folder, from, build, opened: { page, messages } } of copies) {
    await page.bringToFront(); // a hidden tab doesn't tick
    await page.reload({ waitUntil: 'load' });
    await assertRuns(page, `${folder}, offline`);
    assert.equal(await buildOf(page), build, folder);
    assert.deepEqual(await filesSeen(page, files), filesOf(from, files), folder);
    assert.deepEqual(await messageOf(page), { kind: '', text: '' }, folder);
    assert.deepEqual(pageLines(messages), [], folder);
    await page.close();
  }
});

// What an installable web app needs, as Chromium checks it: a manifest
// linked from the page, with a name, a start URL in its scope, a display of
// its own, and icons of 192 and 512 pixels, of the sizes and type it says.
test('the page is installable: its manifest and its icons', async () => {
  const server = await serve();
  const { page, messages } = await openPage(browser, server.url);
  await waitForOffline(page); // Chromium asks no more, but a worker is there
  const { url, type, manifest } = await page.evaluate(async () => {
    const response = await fetch(document.querySelector('link[rel=manifest]').href);
    return { url: response.url, type: response.headers.get('Content-Type'), manifest: await response.json() };
  });
  assert.equal(type, 'application/manifest+json');
  assert.ok(manifest.name && manifest.short_name, 'a name');
  const scope = new URL(manifest.scope, url).href;
  assert.equal(scope, server.url);
  assert.ok(new URL(manifest.start_url, url).href.startsWith(scope), 'the start URL in the scope');
  assert.ok(['standalone', 'fullscreen', 'minimal-ui'].includes(manifest.display), manifest.display);
  for (const icon of manifest.icons) {
    const png = Buffer.from(await page.evaluate(async (src) => Array.from(new Uint8Array(
      await (await fetch(src)).arrayBuffer())), new URL(icon.src, url).href));
    assert.equal(png.toString('latin1', 1, 4), 'PNG', icon.src);
    assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, icon.sizes, icon.src); // IHDR's
    assert.equal(icon.type, 'image/png', icon.src);
  }
  const sizes = (purpose) => manifest.icons.filter((icon) => (icon.purpose ?? 'any').split(' ').includes(purpose))
    .map((icon) => icon.sizes);
  assert.ok(sizes('any').includes('192x192') && sizes('any').includes('512x512'), JSON.stringify(manifest.icons));
  if (engine === 'chromium') {
    const session = await page.createCDPSession();
    const { errors } = await session.send('Page.getAppManifest');
    assert.deepEqual(errors, []);
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
  }
  assert.deepEqual(messages, []);
  await page.close();
});

// The Content-Security-Policy that the page carries in a meta tag, so that
// it holds on a host that sends none, as index.html has it: the one that
// docs/web.md gives for a host to send as a header.
const policy = readFileSync(path.join(site, 'index.html'), 'utf8')
  .match(/<meta http-equiv="Content-Security-Policy" content="([^"]+)">/)?.[1];

test('the page carries the Content-Security-Policy that docs/web.md gives a host', () => {
  assert.ok(policy, 'index.html has no Content-Security-Policy meta tag');
  assert.ok(readFileSync(path.join(repository, 'docs/web.md'), 'utf8').includes(`\`Content-Security-Policy: ${policy}\``),
    `docs/web.md does not give the policy of index.html: ${policy}`);
});

// The page under its own policy alone (a host that sends no header), under
// it sent as a header too with Trusted Types required (Chromium and Firefox
// both enforce them) and only the page's own policy of them allowed, and
// under a header without 'wasm-unsafe-eval', where it says that the policy
// stops it, not that a file is missing. Every violation of a policy, as
// the page sees it (securitypolicyviolation), is named; and an inline
// script, which the policy refuses, is.
test('the page runs under its Content-Security-Policy, with Trusted Types too, and names the policy that stops it', async () => {
  const cases = [
    { name: 'its own policy alone', headers: {} },
    { name: 'with Trusted Types required',
      headers: { 'Content-Security-Policy': `${policy}; require-trusted-types-for 'script'; trusted-types balls` } },
    { name: 'no WebAssembly', headers: { 'Content-Security-Policy': policy.replace(" 'wasm-unsafe-eval'", '') },
      says: /Content-Security-Policy.*script-src 'self' 'wasm-unsafe-eval'/ },
  ];
  for (const { name, headers, says } of cases) {
    const server = await serve({ headers });
    const page = await browser.newPage();
    const messages = [];
    page.on('console', (message) => messages.push(`${message.type()}: ${message.text()}`));
    page.on('pageerror', (error) => messages.push(`pageerror: ${error.message}`));
    await page.evaluateOnNewDocument(() => {
      window.violations = [];
      document.addEventListener('securitypolicyviolation', (event) =>
        window.violations.push(`${event.effectiveDirective}: ${event.blockedURI} ${event.sample}`.trim()));
    });
    await page.setViewport({ width: 1000, height: 800 });
    await page.goto(server.url, { waitUntil: 'load' });
    if (says) {
      await page.waitForFunction(() => document.getElementById('message').dataset.kind === 'failure', { timeout: 20000 });
      const { text } = await messageOf(page);
      assert.match(text, says, name);
      assert.doesNotMatch(text, /missing/, name);
      assert.equal(await ticksOf(page), 0, name);
      // Firefox reports the policy's refusals as page errors.
      assert.deepEqual(messages.filter((line) => line.startsWith('pageerror') && !/Content-Security-Policy/.test(line)),
        [], name);
    } else {
      await page.waitForFunction(() => window.ballsStats?.ticks > 0 || window.violations.length > 0, { timeout: 20000 })
        .catch(() => {});
      const seen = async () => ({ violations: await page.evaluate(() => window.violations), messages });
      assert.deepEqual(await seen(), { violations: [], messages: [] }, name);
      await assertRuns(page, name);
      await waitForOffline(page);
      assert.deepEqual(await seen(), { violations: [], messages: [] }, name);
      // And the policy holds: an inline script is refused.
      const inline = await page.evaluate(async () => {
        try {
          const script = Object.assign(document.createElement('script'), { textContent: 'window.inlineRan = true;' });
          document.head.append(script);
        } catch {} // refused already, as a Trusted Types policy refuses a script's text
        await new Promise((resolve) => setTimeout(resolve, 100));
        return { ran: window.inlineRan === true, refused: window.violations.length > 0 };
      });
      assert.deepEqual(inline, { ran: false, refused: true }, name);
    }
    await page.close();
  }
});

// Every byte that the server sends for a first visit, on a browser origin
// new to it, until the page runs and its service worker has kept the site,
// as this server sends them (uncompressed; a host that compresses sends
// fewer): nothing twice, and no more than 125 000 bytes for the page itself,
// the document and what it loads to run. The rest is what makes it work
// offline and installable: the service worker, the manifest and the icon
// that Chromium fetches from it on every visit, and the lab's study
// (lab_study.js and .css), which the page loads only when a learner opens
// it, and the service worker keeps for offline.
test('a first visit downloads the page in at most 125 000 bytes, and nothing twice', async () => {
  const server = await serve();
  const { page } = await openPage(browser, server.url);
  await assertRuns(page, 'first visit');
  await waitForOffline(page);
  await new Promise((resolve) => setTimeout(resolve, 500)); // anything late, as a favicon
  // And the guide with its figures, kept for offline.
  const extra = (name) => ['/service_worker.js', '/manifest.webmanifest', '/balls-192.png', '/lab_study.js', '/lab_study.css'].includes(name) ||
    name.startsWith('/guide/');
  const sum = (list) => list.reduce((total, [, bytes]) => total + bytes, 0);
  const own = sum(server.served.filter(([name]) => !extra(name)));
  console.log(`first visit: the page ${own} bytes, all ${sum(server.served)}: ` +
    server.served.map(([name, bytes]) => `${name} ${bytes}`).join(', '));
  const names = server.served.map(([name]) => name);
  assert.deepEqual(names.filter((name, i) => names.indexOf(name) !== i), [], 'sent twice');
  assert.ok(own <= 125000, `the page: ${own} bytes`);
  await page.close();
});
