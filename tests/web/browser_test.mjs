// The WebAssembly page in headless chromium, served by scripts/serve-web.mjs:
// - the site: compressed files with the right headers, a manifest with its icons, no request to
//   any other host and none that fails;
// - offline: once the service worker holds the game, the page reloads with the network off,
//   a touch drag throws the robot, the canvas shows the cut corridor, level 1's stored throw
//   wins it, and the next reload starts on level 2 from local storage; sound goes through an
//   AudioWorklet; hiding the page pauses the game once and showing it resumes it once;
// - phones and a tablet (390 x 844 at pixel ratio 3 with a notch, turned to 844 x 390, and
//   820 x 1180 at ratio 2): every button is tapped at its centre as the interface lays it out
//   (pause opens the menu, its switches toggle, reload reloads, Next after a win moves on), a
//   round button is drawn round, and the bars keep out of the safe-area insets;
// - the browsers the game cannot fully use: local storage full or out of reach (the game plays,
//   a passing notice says once that progress cannot be kept and takes no throw, and what storage
//   held stays), stored values out of range or unreadable, and no WebGL 2 (one plain message);
// - the keys: Escape opens and closes the pause menu, W and Space throw;
// - a share code typed on the start menu's keypad, its first character on the keyboard and the
//   rest by taps where the interface lays its keys out:
//   the park is proven in the worker while the frames go on, its level file is byte for byte the
//   node build's `--generate` output, and its stored solution, thrown by touch, wins it.
//   node tests/web/browser_test.mjs BUILD_DIR LEVEL_FILE [NODE_PLOWPARK_JS]
import { chromium } from 'playwright-core';
import { execFileSync, spawnSync } from 'node:child_process';
import { get } from 'node:http';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createSite } from '../../scripts/serve-web.mjs';

const [root, levelFile, nodeGame = 'build/web-node/app/plowpark/plowpark.js'] = process.argv.slice(2);
const solution = JSON.parse(readFileSync(levelFile, 'utf8')).solution;
const started = Date.now();

function fail(message) {
  console.error('browser test: ' + message);
  process.exit(1);
}

// The site as served, with one more page of the same origin: an empty one, where storage is set
// up before the game's page opens.
const server = createSite(root, { route: (path, req, res) => {
  if (path !== '/blank') return false;
  res.writeHead(200, { 'content-type': 'text/html' });
  res.end();
  return true;
} });
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const origin = `http://127.0.0.1:${server.address().port}`;
const url = `${origin}/?trace`;
const STORAGE_KEY = 'plowpark/prefs.json';
const NO_PROGRESS = 'Progress cannot be kept in this browser.';
const NO_WEBGL2 = 'This browser has no WebGL 2, which the game needs.';

// The site's files: each sent compressed where the browser accepts it, with its own type.
function fetchHeaders(path, encoding) {
  return new Promise((ok, no) => get(`${origin}/${path}`, { headers: { 'accept-encoding': encoding } },
                                     (res) => { res.resume(); ok(res); }).on('error', no));
}
for (const [path, type] of [['plowpark.wasm', 'application/wasm'], ['plowpark.js', 'text/javascript'],
                            ['plowpark.data', 'application/octet-stream'],
                            ['plowpark_prover.wasm', 'application/wasm'],
                            ['plowpark_prover.js', 'text/javascript']]) {
  for (const [accepted, sent] of [['gzip, deflate, br', 'br'], ['gzip', 'gzip'], ['', undefined]]) {
    const res = await fetchHeaders(path, accepted);
    if (res.statusCode !== 200 || res.headers['content-type'] !== type ||
        res.headers['content-encoding'] !== sent)
      fail(`${path} asked with "${accepted}": ${res.statusCode} ${res.headers['content-type']} ` +
           `encoded ${res.headers['content-encoding']}, not ${type} encoded ${sent}`);
  }
}
const manifest = JSON.parse(readFileSync(join(root, 'manifest.webmanifest'), 'utf8'));
for (const icon of manifest.icons) {
  const png = readFileSync(join(root, icon.src));
  const size = `${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`;
  if (size !== icon.sizes) fail(`the manifest's icon ${icon.src} is ${size}, not ${icon.sizes}`);
}
if (!(manifest.display === 'standalone' && manifest.orientation === 'portrait' && manifest.theme_color &&
      manifest.icons.some((i) => i.sizes === '512x512')))
  fail('the manifest does not make an installable portrait game');
console.log('browser: the site sends its files compressed, and its manifest names its icons');

const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({
  executablePath,
  args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
});

// Every page records what its notices say, and can be hidden and shown as a phone does it:
// document.hidden changes, "visibilitychange" fires, and no animation frame comes while hidden.
function pageAids() {
  window.noticesShown = [];
  new MutationObserver((records) => {
    for (const r of records)
      if (r.type === 'childList' && (r.target.id === 'notice' || r.target.id === 'toast-text') &&
          r.addedNodes.length)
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
async function session({ width = 540, height = 960, ratio = 1 } = {}) {
  const context = await browser.newContext({ viewport: { width, height }, hasTouch: true,
                                             isMobile: true, deviceScaleFactor: ratio });
  await context.addInitScript(pageAids);
  const page = await context.newPage();
  const s = { context, page, lines: [], events: [], failed: [] };
  page.on('console', (m) => {
    const t = m.text();
    s.lines.push(t);
    if (t.startsWith('{')) { try { s.events.push(JSON.parse(t)); } catch (e) { /* not an event */ } }
  });
  page.on('pageerror', (e) => fail('page error: ' + e.message));
  page.on('request', (r) => {
    if (!r.url().startsWith(origin + '/') && !r.url().startsWith('blob:'))
      fail('the page asked another host: ' + r.url());
  });
  page.on('response', (r) => { if (r.status() >= 400) s.failed.push(`${r.status()} ${r.url()}`); });
  s.cdp = await context.newCDPSession(page);
  return s;
}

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
const frames = (p) => p.evaluate(() => (window.Module && Module.frames) || 0);
const gameTime = (s) => s.page.evaluate(() => (window.Module && Module.gameTime) || 0);
const count = (lines, text) => lines.filter((l) => l.includes(text)).length;
const notices = (p) => p.evaluate(() => window.noticesShown);
const stored = (s, key = STORAGE_KEY) => s.page.evaluate((k) =>
  (window.realLocalStorage ? realLocalStorage() : localStorage).getItem(k), key);

// The canvas read back: a rectangle of CSS pixels as drawing-buffer pixels (RGB rows).
const pixels = (s, x, y, w, h) => s.page.evaluate(([x, y, w, h]) => {
  const c = document.getElementById('canvas');
  const k = c.width / c.clientWidth;
  const copy = document.createElement('canvas');
  copy.width = c.width; copy.height = c.height;
  const g = copy.getContext('2d');
  g.drawImage(c, 0, 0);
  const [px, py] = [Math.max(0, Math.round(x * k)), Math.max(0, Math.round(y * k))];
  const [pw, ph] = [Math.min(c.width - px, Math.round(w * k)), Math.min(c.height - py, Math.round(h * k))];
  return { k, w: pw, h: ph, data: Array.from(g.getImageData(px, py, pw, ph).data) };
}, [x, y, w, h]);
// Mean brightness (0..255) of a square of the canvas around a CSS point.
async function brightness(s, x, y) {
  const { data } = await pixels(s, x - 6, y - 6, 12, 12);
  let sum = 0;
  for (let i = 0; i < data.length; i += 4) sum += (data[i] + data[i + 1] + data[i + 2]) / 3;
  return sum / (data.length / 4);
}

// The buttons on the screen as the interface laid them out, in CSS pixels from the top left.
async function button(s, name) {
  const all = await s.page.evaluate(() => { Module._plow_web_layout(); return Module.layout; });
  return all.find((b) => b.path.endsWith('/' + name));
}
const centre = (b) => ({ x: b.x + b.width / 2, y: b.y + b.height / 2 });
async function touch(s, points, seconds) {  // points: CSS pixels, the first where the finger lands
  await s.cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [points[0]] });
  for (const p of points.slice(1)) {
    await sleep((seconds * 1000) / (points.length - 1));
    await s.cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [p] });
  }
  if (points.length === 1) await sleep(seconds * 1000);
  await s.cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
async function tap(s, name, what) {
  const b = await until(`${what}: the ${name} button`, () => button(s, name), 30);
  await touch(s, [centre(b)], 0.1);
  return b;
}
// A stored throw (game pixels on the 540 x 960 reference, y up) as a real touch drag starting
// at `start` (CSS pixels), scaled as the interface is: the narrow side spans 540 units.
async function drag(s, step, start) {
  const { w, h } = await s.page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
  const k = Math.min(w, h) / 540;
  const d = [(step.to[0] - step.from[0]) * k, -(step.to[1] - step.from[1]) * k];
  const points = [];
  for (let i = 0; i <= 10; ++i) points.push({ x: start.x + d[0] * i / 10, y: start.y + d[1] * i / 10 });
  await touch(s, points, step.duration || 0.3);
}
// Waits for a park to load after `loadsBefore` loads, then throws its stored solution by touch,
// each throw at its time from the load, and waits for the win.
async function winByTouch(s, park, loadsBefore, what) {
  await until(`${what} to load`, () => s.events.filter((e) => e.event === 'level_loaded').length > loadsBefore, 30);
  const loadedAt = await gameTime(s);
  const winsBefore = s.events.filter((e) => e.event === 'win').length;
  for (const step of park.solution) {
    await until('the throw time', async () => (await gameTime(s)) >= loadedAt + step.at, 60);
    await drag(s, step, { x: 270, y: 960 - step.from[1] });
  }
  await until(`${what} won`, () => s.events.filter((e) => e.event === 'win').length > winsBefore, 120);
}
// Waits for `level` to load (the n-th load of the session), then for the stored throw's time.
async function throwWhenDue(s, loads, start) {
  await until('a level load', () => s.events.filter((e) => e.event === 'level_loaded').length >= loads);
  const t = await gameTime(s);
  await until('the throw time', async () => (await gameTime(s)) >= t + solution[0].at);
  await drag(s, solution[0], start);
}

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

// ---- Offline: the first visit keeps the game; the network goes; the game plays on.
const main = await session();
await main.page.goto(url);
await until('the first level', () => eventIn(main.events, 'level_loaded', (e) => e.level === 0));
if (!(await until('the service worker', () => main.page.evaluate(() => window.gameCached), 60)))
  fail('the service worker did not keep the game');
await main.context.setOffline(true);
main.events.length = 0;
await main.page.reload();
await until('level 1 offline', () => eventIn(main.events, 'level_loaded', (e) => e.level === 0));
await throwWhenDue(main, 1, { x: 270, y: 960 - solution[0].from[1] });
const charge = await until('a charge spent', () => eventIn(main.events, 'charge', (e) => e.recharge === false));
if (!(charge.left >= 0)) fail('no charge count after the throw');
await until('the robot to stop', () => eventIn(main.events, 'robot_stop'));
// The throw carved a lane up the middle: ground shows there, snow stays beside it.
const lane = await brightness(main, 270, 450);
const snow = await brightness(main, 150, 450);
if (!(lane < snow - 40)) fail(`no corridor in the snow (lane ${lane.toFixed(0)}, snow beside it ${snow.toFixed(0)})`);
// The sound plays through an AudioWorklet, started by the first touch as browsers require.
const audio = await until('the audio node', () => main.page.evaluate(() => Module.audioNode && Module.audioPath), 10);
if (audio !== 'audio worklet') fail(`sound goes through a ${audio}, not an audio worklet`);
await until('the win', () => eventIn(main.events, 'win', (e) => e.level === 0), 180);
console.log(`browser: offline, level 1 won; the lane shows ground (${lane.toFixed(0)}) beside snow (${snow.toFixed(0)}); charges left ${charge.left}; sound through an ${audio}`);
main.events.length = 0;
await main.page.reload();
const loaded = await until('a level after the reload', () => eventIn(main.events, 'level_loaded'));
if (loaded.level !== 1) fail(`the reload started level ${loaded.level + 1}, not level 2`);
console.log('browser: offline, the reload resumed on level 2 from local storage');
await main.context.setOffline(false);
const kept = await stored(main);
await hideAndShow(main);
console.log('browser: hiding the page paused the game once, showing it resumed it once');
// The keys play the page as they play the desktop window: Escape opens the pause menu and
// closes it again, and W held aims until Space throws.
await main.page.keyboard.press('Escape');
await until('the pause menu opened by Escape', () => button(main, 'Sound/Switch'), 10);
await main.page.keyboard.press('Escape');
await until('the pause menu closed by Escape', async () => !(await button(main, 'Sound/Switch')), 10);
const launches = () => main.events.filter((e) => e.event === 'launch').length;
const launchesBefore = launches();
// The keys are pressed once the level is under way, as the stored throws are.
await until('the level under way', async () => (await gameTime(main)) > loaded.time + 2.5, 10);
await main.page.keyboard.down('w');
await sleep(400);
await main.page.keyboard.up('w');
await main.page.keyboard.press('Space');
await until('a throw by the keys', () => launches() > launchesBefore, 10);
console.log('browser: Escape opens and closes the pause menu, W and Space throw');
if (main.failed.length) fail('requests failed: ' + main.failed.join(', '));
await main.context.close();

// ---- A share code: typed on the keypad, proven in the worker, won by touch.
{
  // The park and its code as the node build proves it.
  const PARK = { seed: 5, difficulty: 3 };
  const dir = mkdtempSync(join(tmpdir(), 'plowpark-browser-'));
  const run = spawnSync('node', [nodeGame, '--generate', String(PARK.seed), '--difficulty',
                                 String(PARK.difficulty), '--out', join(dir, 'park.json')],
                        { encoding: 'utf8' });
  const summary = run.stderr || '';
  if (run.status !== 0) fail(`the node build did not prove seed ${PARK.seed}: ${summary || run.error}`);
  const expected = readFileSync(join(dir, 'park.json'), 'utf8');
  rmSync(dir, { recursive: true, force: true });
  const code = (/park ([0-9A-Z]+):/.exec(summary) || [])[1];
  if (!code) fail(`no share code in the node build's summary: ${summary}`);
  const park = JSON.parse(expected);

  const s = await session();
  await s.page.goto(url);
  await until('level 1 for the share code', () => eventIn(s.events, 'level_loaded', (e) => e.level === 0));
  await sleep(800);
  await tap(s, 'PauseButton', 'share code');
  await tap(s, 'Menu', 'share code');
  for (const entry of ['Campaign', 'Endless', 'Daily', 'EnterCode', 'Settings'])
    await until(`the start menu's ${entry}`, () => button(s, entry), 10);
  await tap(s, 'EnterCode', 'share code');
  // Its first character typed on the keyboard, the rest tapped.
  await until('the keypad', () => button(s, 'Key ' + code[0]), 10);
  await s.page.keyboard.press(code[0].toLowerCase());
  for (const c of code.slice(1)) await tap(s, 'Key ' + c, 'share code');
  const loadsBefore = s.events.filter((e) => e.event === 'level_loaded').length;
  const framesBefore = await frames(s.page);
  const asked = Date.now();
  await tap(s, 'Play', 'share code');
  // Frames go on while the worker proves the park; then the park loads.
  const proven = await until('the proven park', () => s.page.evaluate(() => Module.lastProvenPark), 180);
  const proofMs = Date.now() - asked;
  const framesDuring = (await frames(s.page)) - framesBefore;
  if (proven !== expected) fail(`the worker's level file for ${code} differs from the node build's`);
  if (framesDuring < (proofMs / 1000) * 5)
    fail(`only ${framesDuring} frames in the ${proofMs} ms the proof took: the frames waited`);
  await winByTouch(s, park, loadsBefore, `the park ${code}`);
  console.log(`browser: share code ${code} typed on the keypad, proven in the worker in ${proofMs} ms ` +
              `(${framesDuring} frames meanwhile), the same file as the node build's, won by ` +
              `${park.solution.length} touch throws`);

  // Next leads back to the start menu; Endless proves its first park, and its win is kept in
  // local storage with the rest of the progress.
  await tap(s, 'Action', 'endless');
  // The menu comes up under the cover, which takes touches until it has cleared (0.4 s).
  await until('the start menu after Next', () => button(s, 'Endless'), 10);
  await sleep(1000);
  // Counted before the tap: the park loads in the frame its proof ends, which may come before
  // this script has read the proven file.
  const loadsBeforeEndless = s.events.filter((e) => e.event === 'level_loaded').length;
  await tap(s, 'Endless', 'endless');
  const endless = JSON.parse(await until('the endless park proven',
    () => s.page.evaluate((last) => Module.lastProvenPark !== last && Module.lastProvenPark, proven), 180));
  await winByTouch(s, endless, loadsBeforeEndless, 'the endless park');
  const progress = await until('endless progress in storage', async () => {
    const p = JSON.parse((await stored(s)) || '{}');
    return p.endlessIndex === 1 && p;
  }, 10);
  // The first endless park is difficulty 1; the campaign stays where it was.
  if (progress.endlessBest !== 1 || !progress.endlessSeed || (progress.LevelIndex ?? 0) !== 0)
    fail(`endless progress stored as ${JSON.stringify(progress)}`);
  if (s.failed.length) fail('share code: requests failed: ' + s.failed.join(', '));
  await s.context.close();
  console.log(`browser: Endless from the start menu: its first park proven in the worker, won by touch, ` +
              `and the run's progress kept in local storage`);
}

// ---- Screens: every button at its centre as laid out, on phones and a tablet.
// Width and height of a round button as drawn: the disc's extent across its centre, in both
// directions, where the colour is half way from the bar beside it to the disc's.
async function drawnSize(s, b) {
  const pad = b.width * 0.15;
  const img = await pixels(s, b.x - pad, b.y - pad, b.width + 2 * pad, b.height + 2 * pad);
  const at = (x, y) => { const i = 4 * (y * img.w + x); return img.data.slice(i, i + 3); };
  const cx = Math.round(img.w / 2), cy = Math.round(img.h / 2);
  const bg = at(0, cy);
  const off = (c) => Math.abs(c[0] - bg[0]) + Math.abs(c[1] - bg[1]) + Math.abs(c[2] - bg[2]);
  const extent = (from, to, sample) => {
    const d = Array.from({ length: to - from }, (_, i) => off(sample(from + i)));
    const half = Math.max(...d) / 2;
    return d.length - d.findIndex((v) => v >= half) - [...d].reverse().findIndex((v) => v >= half);
  };
  // The bar's rows beside the disc: a landscape bar leaves less room above and below the button
  // than the margin read, and what lies past the bar's edges is not the disc.
  let top = cy, bottom = cy;
  while (top > 0 && off(at(0, top - 1)) < 24) --top;
  while (bottom < img.h - 1 && off(at(0, bottom + 1)) < 24) ++bottom;
  return { width: extent(0, img.w, (x) => at(x, cy)) / img.k,
           height: extent(top, bottom + 1, (y) => at(cx, y)) / img.k };
}
// Measured again for a few seconds while the page settles on its render scale (a resized
// drawing buffer shows nothing until its next frame); a stretched interface never passes.
async function checkRound(s, what) {
  let b, d;
  for (let tries = 0; tries < 12; ++tries, await sleep(500)) {
    b = await button(s, 'PauseButton');
    d = await drawnSize(s, b);
    if (Math.abs(d.width - d.height) <= 0.02 * Math.max(d.width, d.height) &&
        Math.abs(d.width - b.width) <= 0.1 * b.width)
      return d;
  }
  fail(`${what}: the pause button is drawn ${d.width.toFixed(1)} x ${d.height.toFixed(1)}, laid out ${b.width.toFixed(1)} wide`);
}
async function playEveryButton(s, what) {
  const loads = () => s.events.filter((e) => e.event === 'level_loaded').length;
  await until(`${what}: level 1`, () => eventIn(s.events, 'level_loaded', (e) => e.level === 0));
  await sleep(800);  // the first fade clears
  const round = await checkRound(s, what);
  // Pause opens the menu; its switches toggle (saved when the page hides); it closes again.
  await tap(s, 'PauseButton', what);
  await until(`${what}: the pause menu`, () => button(s, 'Sound/Switch'), 10);
  const prefs = async () => JSON.parse((await stored(s)) || '{}');
  const before = await prefs();
  await tap(s, 'Sound/Switch', what);
  await tap(s, 'Vibration/Switch', what);
  await tap(s, 'Resume', what);
  await until(`${what}: the pause menu to close`, async () => !(await button(s, 'Sound/Switch')), 10);
  await hideAndShow(s);
  const after = await prefs();
  for (const key of ['audioON', 'vibrationON'])
    if (after[key] !== ((before[key] ?? 1) === 1 ? 0 : 1))
      fail(`${what}: the ${key} switch went from ${before[key]} to ${after[key]}`);
  // Reload reloads the level; a win's Next moves on to level 2.
  const n = loads();
  await tap(s, 'ReloadButton', what);
  await until(`${what}: the reload`, () => loads() > n, 20);
  const { w, h } = await s.page.evaluate(() => ({ w: innerWidth, h: innerHeight }));
  await throwWhenDue(s, n + 1, { x: w / 2, y: h * 0.6 });
  await until(`${what}: the win`, () => eventIn(s.events, 'win', (e) => e.level === 0), 180);
  await tap(s, 'Action', what);
  await until(`${what}: level 2 after Next`, () => eventIn(s.events, 'level_loaded', (e) => e.level === 1), 30);
  if (s.failed.length) fail(`${what}: requests failed: ` + s.failed.join(', '));
  console.log(`browser: ${what}: pause, its switches, reload and Next work where they are drawn; ` +
              `the pause button is drawn ${round.width.toFixed(1)} x ${round.height.toFixed(1)} CSS pixels`);
}
const NOTCH = { top: 47, bottom: 34 };
const screens = [
  { what: '390 x 844 at ratio 3 with a notch', width: 390, height: 844, ratio: 3, notch: NOTCH,
    turn: { width: 844, height: 390 } },
  { what: '844 x 390 at ratio 3', width: 844, height: 390, ratio: 3 },
  { what: '820 x 1180 at ratio 2', width: 820, height: 1180, ratio: 2 },
];
for (const c of screens) {
  const s = await session(c);
  if (c.notch)  // what a phone's env(safe-area-inset-*) says
    await s.context.addInitScript((n) => document.addEventListener('DOMContentLoaded', () => {
      const style = document.createElement('style');
      style.textContent = `#safe-area { padding: ${n.top}px 0 ${n.bottom}px 0 !important; }`;
      document.head.appendChild(style);
    }), c.notch);
  await s.page.goto(url);
  await until(`${c.what}: level 1`, () => eventIn(s.events, 'level_loaded'));
  const ratio = await s.page.evaluate(() => Module.renderRatio);
  if (!(ratio >= 1 && ratio <= 2)) fail(`${c.what}: the page draws at ${ratio} pixels per CSS pixel`);
  if (c.notch) {
    const pause = await button(s, 'PauseButton');
    if (!(pause.y >= c.notch.top && pause.y < c.notch.top + 40))
      fail(`${c.what}: the pause button's top is at ${pause.y.toFixed(1)}, not just under the ${c.notch.top}-pixel notch`);
  }
  await playEveryButton(s, c.what);
  if (c.turn) {  // turned: the interface is laid out again for the new shape
    await s.page.setViewportSize(c.turn);
    const what = `${c.what}, turned to ${c.turn.width} x ${c.turn.height}`;
    await until(`${what}: the new layout`, async () => {
      const r = await button(s, 'ReloadButton');
      return r && r.x + r.width > c.turn.width * 0.85 && r.x + r.width <= c.turn.width;
    }, 10);
    await sleep(300);
    await checkRound(s, what);
    console.log(`browser: ${what}: the bars follow the new shape and the buttons stay round`);
  }
  await s.context.close();
}

// ---- Storage that takes nothing more (full), and storage that cannot be reached at all: the game
// plays on, a notice says once that progress cannot be kept, fades, and never takes a throw;
// what storage held before is still there.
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
  await s.page.evaluate(([k, v]) => localStorage.setItem(k, v), [STORAGE_KEY, kept]);
  await s.context.addInitScript(c.script);
  await s.page.goto(url);
  const l = await until(`a level with storage ${c.name}`, () => eventIn(s.events, 'level_loaded'));
  if (l.level !== c.level) fail(`storage ${c.name}: level ${l.level + 1} loaded, not ${c.level + 1}`);
  // Each hiding saves the preferences; neither save can reach storage.
  await hideAndShow(s);
  await hideAndShow(s);
  const toast = await until(`storage ${c.name}: the notice`, () => s.page.evaluate(() => {
    const r = document.getElementById('toast').getBoundingClientRect();
    return r.width > 0 && { x: r.x + r.width / 2, y: r.y + r.height / 2 };
  }), 10);
  const shown = await notices(s.page);
  if (JSON.stringify(shown) !== JSON.stringify([NO_PROGRESS]))
    fail(`storage ${c.name}: the page said ${JSON.stringify(shown)}, not once "${NO_PROGRESS}"`);
  if (count(s.lines, 'progress cannot be kept: ') !== 1)
    fail(`storage ${c.name}: the game logged ${count(s.lines, 'progress cannot be kept: ')} lines about it, not one`);
  await until(`storage ${c.name}: the notice to fade`, () => s.page.evaluate(() =>
    getComputedStyle(document.getElementById('toast')).display === 'none'), 15);
  // A throw from where the notice was launches the robot.
  await throwWhenDue(s, 1, toast);
  await until(`storage ${c.name}: a throw from where the notice was`, () =>
    eventIn(s.events, 'charge', (e) => e.recharge === false), 10);
  if ((await stored(s)) !== kept) fail(`storage ${c.name}: what storage held was lost (now ${JSON.stringify(await stored(s))})`);
  await s.context.close();
  console.log(`browser: storage ${c.name}: the game plays, a passing notice says once that progress cannot be kept, a throw from under it launches, and storage keeps what it had`);
}

// ---- Stored values as the game reads them: a played count out of range is brought into range,
// and text that is no preferences at all is kept aside whole while the game starts afresh.
const storedCases = [
  { name: 'a played count of -7', text: '{"LevelIndex": 1, "LevelIndexPlayed": -7}', level: 1,
    check: (s) => stored(s).then((t) => JSON.parse(t).LevelIndexPlayed === 1) },
  { name: 'a played count of 10^12', text: '{"LevelIndex": 1, "LevelIndexPlayed": 1000000000000}', level: 1,
    check: (s) => stored(s).then((t) => JSON.parse(t).LevelIndexPlayed === 999999) },
  { name: 'text starting with a NUL byte', text: '\u0000{"LevelIndex": 3}\u0000 and more', level: 0,
    check: (s) => stored(s, STORAGE_KEY + '.corrupt').then((t) => t === '\u0000{"LevelIndex": 3}\u0000 and more') },
];
for (const c of storedCases) {
  const s = await session();
  await s.page.goto(`${origin}/blank`);
  await s.page.evaluate(([k, v]) => localStorage.setItem(k, v), [STORAGE_KEY, c.text]);
  await s.page.goto(url);
  const l = await until(`a level with ${c.name} stored`, () => eventIn(s.events, 'level_loaded'));
  if (l.level !== c.level) fail(`${c.name} stored: level ${l.level + 1} loaded, not ${c.level + 1}`);
  await hideAndShow(s);  // saves
  if (!(await c.check(s)))
    fail(`${c.name} stored: storage now holds ${JSON.stringify(await stored(s))} and ` +
         `${JSON.stringify(await stored(s, STORAGE_KEY + '.corrupt'))} kept aside`);
  await s.context.close();
  console.log(`browser: ${c.name} stored: read and kept as the desktop game does`);
}

// ---- No WebGL 2, found by the page before the game loads, or by the game on its own canvas: one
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
console.log(`browser: done in ${((Date.now() - started) / 1000).toFixed(0)} s`);
