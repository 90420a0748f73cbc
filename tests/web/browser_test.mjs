// The WebAssembly page in headless chromium: the first level loads, a touch drag throws the
// robot, the canvas shows the cut corridor and the charges drop, level 1's stored throw wins it,
// and after a reload the page starts on level 2 from local storage.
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
const url = `http://127.0.0.1:${server.address().port}/?trace`;
const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const browser = await chromium.launch({
  executablePath,
  args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
});
const context = await browser.newContext({ viewport: { width: 540, height: 960 }, hasTouch: true,
                                           isMobile: true, deviceScaleFactor: 1 });
const page = await context.newPage();
const events = [];
page.on('console', (m) => {
  const t = m.text();
  if (t.startsWith('{')) { try { events.push(JSON.parse(t)); } catch (e) { /* not an event */ } }
});
page.on('pageerror', (e) => fail('page error: ' + e.message));
const cdp = await context.newCDPSession(page);

async function until(what, test, seconds = 120) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const v = await test();
    if (v) return v;
    await new Promise((r) => setTimeout(r, 50));
  }
  fail('timed out waiting for ' + what);
}
const event = (name, extra = () => true) => events.find((e) => e.event === name && extra(e));
const gameTime = () => page.evaluate(() => (window.Module && Module.gameTime) || 0);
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
await browser.close();
server.close();
