// The page in headless chromium on the software renderer, served by scripts/serve-web.mjs:
//   web_download_mb:     the compressed bytes a first visit transfers (the page, its files, and
//                        what the service worker fetches to keep the game offline, the park
//                        prover's worker files among them);
//   web_first_frame_ms:  navigation start to the first drawn frame, median of three fresh visits;
//   web_frame_ms_ratio3: wall milliseconds per frame on a 390 x 844 phone at pixel ratio 3,
//                        once the page has settled on its render scale.
//   node benchmarks/web/page_bench.mjs BUILD_DIR
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { createSite } from '../../scripts/serve-web.mjs';

const require = createRequire(new URL('../../tests/web/package.json', import.meta.url));
const { chromium } = require('playwright-core');
const root = process.argv[2] || 'build/web';

let bytes = 0;
const server = createSite(root, { sent: (n) => { bytes += n; } });
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
  args: ['--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--disable-background-networking',
         '--disable-component-update', '--no-first-run'],
});
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
async function until(page, test, seconds = 120) {
  const end = Date.now() + seconds * 1000;
  while (Date.now() < end) {
    const v = await page.evaluate(test);
    if (v) return v;
    await sleep(20);
  }
  throw new Error('page_bench: the page did not get there in time');
}
async function visit(viewport, ratio) {
  const context = await browser.newContext({ viewport, deviceScaleFactor: ratio, hasTouch: true,
                                             isMobile: true });
  const page = await context.newPage();
  page.on('pageerror', (e) => { console.error('page_bench: ' + e.message); process.exit(1); });
  await page.goto(url);
  return { context, page };
}
const frames = () => (window.Module && Module.frames) || 0;

// First visits: what they transfer, and how soon they draw.
const firstFrames = [];
for (let i = 0; i < 3; ++i) {
  bytes = 0;
  const { context, page } = await visit({ width: 390, height: 844 }, 3);
  firstFrames.push(await until(page, () => window.Module &&
                                (Module.firstFrameMs || (Module.frames > 0 && performance.now()))));
  // The service worker keeps its copy of the game before the visit counts as done.
  await until(page, () => !('serviceWorker' in navigator) || window.gameCached === true ||
                          window.gameCached === false, 60).catch(() => {});
  await sleep(500);
  if (i === 0) console.log(`FIGURE web_download_mb: ${(bytes / 1048576).toFixed(3)} MB`);
  await context.close();
}
firstFrames.sort((a, b) => a - b);
console.log(`FIGURE web_first_frame_ms: ${firstFrames[1].toFixed(0)} ms`);

// Frames at ratio 3, after the render scale has had time to settle.
{
  const { context, page } = await visit({ width: 390, height: 844 }, 3);
  await until(page, () => (window.Module && Module.frames) > 0);
  await sleep(4000);
  const [f0, t0] = [await page.evaluate(frames), Date.now()];
  await sleep(5000);
  const [f1, t1] = [await page.evaluate(frames), Date.now()];
  console.log(`FIGURE web_frame_ms_ratio3: ${((t1 - t0) / Math.max(1, f1 - f0)).toFixed(1)} ms`);
  await context.close();
}
await browser.close();
server.close();
