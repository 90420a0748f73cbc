// The WebAssembly page in headless chromium: the first level loads, a touch drag throws the
// robot, the canvas shows the cut corridor and the charges drop, level 1's stored throw wins it,
// and after a reload the page starts on level 2 from local storage. Hiding the page pauses the
// game once and showing it resumes it once. Then the browsers the game cannot fully use: local
// storage full or out of reach (the game plays, says once that progress cannot be kept, and what
// storage held stays), and no WebGL 2 (one plain message, no crash).
//   node tests/web/browser_test.mjs BUILD_DIR LEVEL_FILE
import { chromium } from 'playwright-core';
import { execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { readFileSync, existsSync } from 'node:fs';
import { extname, join, normalize } from 'node:path';

const [root, levelFile] = process.argv.slice(2);
const solution = JSON.parse(readFileSync(levelFile, 'utf8')).solution;
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };

function serve() {
  const server = createServer((req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname));
    // An empty page of the same origin: storage set up before the game's page opens.
    if (path === '/blank') { res.writeHead(200, { 'content-type': 'text/html' }); res.end(); return; }
    const file = join(root, path === '/' ? 'index.html' : path);
    if (!file.startsWith(root) || !existsSync(file)) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'content-type': types[extname(file)] || 'application/octet-stream' });
    res.end(readFileSync(file));
  });
  return new Promise((ok) => server.listen(0, '127.0.0.1', () => ok(server)));
}

function fail(message) {
  console.error('browser test: ' + message);
  process.exit(1);
}

const server = await serve();
const origin = `http://127.0.0.1:${server.address().port}`;
const url = `${origin}/?trace`;
const STORAGE_KEY = 'plowpark/prefs.json';
const NO_PROGRESS = 'Progress cannot be kept in this browser.';
const NO_WEBGL2 = 'This browser has no WebGL 2, which the game needs.';
const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({
  executablePath,
  args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
});

// Every page records what its notice line is set to, and can be hidden and shown as a phone
// does it: document.hidden changes, "visibilitychange" fires, and no animation frame comes while
// it is hidden.
function pageAids() {
  window.noticesShown = [];
  new MutationObserver((records) => {
    for (const r of records)
      if (r.type === 'childList' && r.target.id === 'notice' && r.addedNodes.length)
        window.noticesShown.push(r.target.textContent);
  }).observe(document, { childList: true, subtree: true });
  let hidden = false;
  const held = [];
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => hidden });
  Object.defineProperty(document, 'visibilityState', { configurable: true,
                                                       get: () => (hidden ? 'hidden' : 'visible') });
  const raf = window.requestAnimationFrame.bind(window);
  // A frame asked for before the page was hidden does not come while it is hidden either.
  window.requestAnimationFrame = (f) => raf((t) => (hidden ? held.push(f) : f(t)));
  window.setPageHidden = (h) => {
    hidden = h;
    document.dispatchEvent(new Event('visibilitychange'));
    if (!h) for (const f of held.splice(0)) raf(f);
  };
}

// A fresh browser profile with its own storage; `lines` holds every console line, `events` the
// game's trace events.
async function session() {
  const context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true,
                                             isMobile: true, deviceScaleFactor: 1 });
  await context.addInitScript(pageAids);
  const page = await context.newPage();
  const s = { context, page, lines: [], events: [] };
  page.on('console', (m) => {
    const t = m.text();
    s.lines.push(t);
    if (t.startsWith('{')) { try { s.events.push(JSON.parse(t)); } catch (e) { /* not an event */ } }
  });
  page.on('pageerror', (e) => fail('page error: ' + e.message));
  s.cdp = await context.newCDPSession(page);
  return s;
}
const main = await session();
const { page, events, cdp } = main;

async function until(what, test, seconds = 120) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const v = await test();
    if (v) return v;
    await new Promise((r) => setTimeout(r, 50));
  }
  fail('timed out waiting for ' + what);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const eventIn = (list, name, extra = () => true) => list.find((e) => e.event === name && extra(e));
const event = (name, extra) => eventIn(events, name, extra);
const frames = (p) => p.evaluate(() => (window.Module && Module.frames) || 0);
const gameTime = () => page.evaluate(() => (window.Module && Module.gameTime) || 0);
const count = (lines, text) => lines.filter((l) => l.includes(text)).length;
const notices = (p) => p.evaluate(() => window.noticesShown);
// Mean brightness (0..255) of a square of the canvas around a CSS point.
const brightness = (x, y) => page.evaluate(([x, y]) => {
  const c = document.getElementById('canvas');
  const k = c.width / c.clientWidth;
  const s = document.createElement('canvas');
  s.width = c.width; s.height = c.height;
  const g = s.getContext('2d');
  g.drawImage(c, 0, 0);
  const d = g.getImageData(Math.round((x - 6) * k), Math.round((y - 6) * k), Math.round(12 * k), Math.round(12 * k)).data;
  let sum = 0;
  for (let i = 0; i < d.length; i += 4) sum += (d[i] + d[i + 1] + d[i + 2]) / 3;
  return sum / (d.length / 4);
}, [x, y]);
// A drag in game pixels (540 x 960, y upward) as real touch events.
async function drag(from, to, seconds) {
  const css = (p) => ({ x: p[0], y: 960 - p[1] });
  const steps = 10;
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [css(from)] });
  for (let i = 1; i <= steps; ++i) {
    const t = i / steps;
    await new Promise((r) => setTimeout(r, (seconds * 1000) / steps));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [
      css([from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t])] });
  }
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

await page.goto(url);
await until('the first level', () => event('level_loaded', (e) => e.level === 0));
const throwAt = solution[0];
// Where the throw carves: half way from the robot to the bay, in CSS pixels.
await until('the throw time', async () => (await gameTime()) >= throwAt.at);
await drag(throwAt.from, throwAt.to, throwAt.duration || 0.3);
const charge = await until('a charge spent', () => event('charge', (e) => e.recharge === false));
if (!(charge.left >= 0)) fail('no charge count after the throw');
await until('the robot to stop', () => event('robot_stop'));
// The throw carved a lane up the middle: ground shows there, snow stays beside it.
const lane = await brightness(270, 450);
const snow = await brightness(150, 450);
if (!(lane < snow - 40)) fail(`no corridor in the snow (lane ${lane.toFixed(0)}, snow beside it ${snow.toFixed(0)})`);
const before = snow, after = lane;
// The sound plays through Web Audio, started by the first touch as browsers require.
const audio = await page.evaluate(() => Module.audioContext ? Module.audioContext.state : 'none');
if (audio === 'none') fail('no audio context');
await until('the win', () => event('win', (e) => e.level === 0), 180);
console.log(`browser: level 1 won; the lane shows ground (${after.toFixed(0)}) beside snow (${before.toFixed(0)}); charges left ${charge.left}; audio ${audio}`);

events.length = 0;
await page.reload();
await until('level 2 after the reload', () => event('level_loaded'));
const loaded = event('level_loaded');
if (loaded.level !== 1) fail(`the reload started level ${loaded.level + 1}, not level 2`);
console.log('browser: the reload resumed on level 2 from local storage');
const stored = await page.evaluate((k) => localStorage.getItem(k), STORAGE_KEY);

// Hidden: one pause and no frames until shown; shown: one resume and the frames go on.
async function hideAndShow(s) {
  const paused = () => count(s.lines, 'application paused: the page is hidden');
  const resumed = () => count(s.lines, 'application resumed: the page is shown');
  const [p0, r0] = [paused(), resumed()];
  await until('frames before hiding', async () => (await frames(s.page)) > 0);
  await s.page.evaluate(() => setPageHidden(true));
  await until('the pause', () => paused() > p0, 10);
  const still = await frames(s.page);
  await sleep(400);
  if ((await frames(s.page)) !== still) fail('frames ran while the page was hidden');
  if (!(await s.page.evaluate(() => Module.paused))) fail('the page is hidden but the game is not paused');
  await s.page.evaluate(() => setPageHidden(false));
  await until('frames after showing', async () => (await frames(s.page)) > still + 5, 10);
  if (paused() !== p0 + 1 || resumed() !== r0 + 1)
    fail(`hiding and showing raised ${paused() - p0} pauses and ${resumed() - r0} resumes, not one each`);
  if (await s.page.evaluate(() => Module.paused)) fail('the page is shown but the game stays paused');
}
await hideAndShow(main);
console.log('browser: hiding the page paused the game once, showing it resumed it once');
await main.context.close();

// Storage that takes nothing more (full), and storage that cannot be reached at all: the game
// plays on, says once that progress cannot be kept, and what storage held before is still there.
const storageCases = [
  { name: 'full', level: 1, script: () => {
      Storage.prototype.setItem = function () {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      };
    } },
  { name: 'out of reach', level: 0, script: () => {
      const real = Object.getOwnPropertyDescriptor(window, 'localStorage') ||
                   Object.getOwnPropertyDescriptor(Window.prototype, 'localStorage');
      window.realLocalStorage = () => real.get.call(window);
      Object.defineProperty(window, 'localStorage', { configurable: true, get: () => {
        throw new DOMException('Access is denied for this document.', 'SecurityError');
      } });
    } },
];
for (const c of storageCases) {
  const s = await session();
  await s.page.goto(`${origin}/blank`);
  await s.page.evaluate(([k, v]) => localStorage.setItem(k, v), [STORAGE_KEY, stored]);
  await s.context.addInitScript(c.script);
  await s.page.goto(url);
  const l = await until(`a level with storage ${c.name}`, () => eventIn(s.events, 'level_loaded'));
  if (l.level !== c.level) fail(`storage ${c.name}: level ${l.level + 1} loaded, not ${c.level + 1}`);
  // Each hiding saves the preferences; neither save can reach storage.
  await hideAndShow(s);
  await hideAndShow(s);
  const t = await s.page.evaluate(() => Module.gameTime);
  await until(`storage ${c.name}: the game playing on`, async () =>
    (await s.page.evaluate(() => Module.gameTime)) > t + 0.5, 20);
  const shown = await notices(s.page);
  if (JSON.stringify(shown) !== JSON.stringify([NO_PROGRESS]))
    fail(`storage ${c.name}: the page said ${JSON.stringify(shown)}, not once "${NO_PROGRESS}"`);
  if (count(s.lines, 'progress cannot be kept: ') !== 1)
    fail(`storage ${c.name}: the game logged ${count(s.lines, 'progress cannot be kept: ')} lines about it, not one`);
  const kept = await s.page.evaluate((k) =>
    (window.realLocalStorage ? realLocalStorage() : localStorage).getItem(k), STORAGE_KEY);
  if (kept !== stored) fail(`storage ${c.name}: what storage held was lost (now ${JSON.stringify(kept)})`);
  await s.context.close();
  console.log(`browser: storage ${c.name}: the game plays, says once that progress cannot be kept, and storage keeps what it had`);
}

// No WebGL 2, found by the page before the game loads, or by the game on its own canvas: one
// plain message and nothing else.
const webglCases = [
  { name: 'anywhere', only: '' },
  { name: 'on the game\'s canvas', only: 'canvas' },
];
for (const c of webglCases) {
  const s = await session();
  await s.context.addInitScript((only) => {
    const getContext = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
      if (type === 'webgl2' && (!only || this.id === only)) return null;
      return getContext.call(this, type, ...rest);
    };
  }, c.only);
  await s.page.goto(url);
  await until(`the message without WebGL 2 ${c.name}`, async () => (await notices(s.page)).length > 0, 60);
  await sleep(500);
  const shown = await notices(s.page);
  if (JSON.stringify(shown) !== JSON.stringify([NO_WEBGL2]))
    fail(`no WebGL 2 ${c.name}: the page said ${JSON.stringify(shown)}, not once "${NO_WEBGL2}"`);
  const visible = await s.page.evaluate(() => getComputedStyle(document.getElementById('notice')).display);
  if (visible === 'none') fail(`no WebGL 2 ${c.name}: the message is not shown`);
  await s.context.close();
  console.log(`browser: no WebGL 2 ${c.name}: one plain message`);
}
await browser.close();
server.close();
