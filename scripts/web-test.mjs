// SPDX-License-Identifier: MIT
// Drives the browser build in headless Chromium the way a phone player would: the menu draws,
// level 1 is ridden to the finish by holding the on-screen throttle with a touch, the saved
// progress is there after a reload, a second tab is refused, and no page logs an error.
// Usage: SKY_PUPPETEER_DIR=DIR node scripts/web-test.mjs BUILD_DIR  (run through scripts/web-test)
import { createServer } from 'node:http';
import { readFile, mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { createRequire } from 'node:module';

// puppeteer-core lives in the web build's cache (scripts/web-test installs it), not in the clone.
const puppeteer = createRequire(path.join(process.env.SKY_PUPPETEER_DIR || '.', 'package.json'))('puppeteer-core');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const shotDir = path.join(buildDir, 'web-test');
const WIDTH = 960, HEIGHT = 540;  // CSS px, pixel ratio 1: the size the frame figures are for
const LEVEL_SECONDS = 150;        // longest a level-1 ride may take in software GL

// --- a static server on a free loopback port ----------------------------------------------
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png' };
const server = createServer(async (req, res) => {
  const url = new URL(req.url, 'http://127.0.0.1');
  const file = path.join(buildDir, path.normalize(decodeURIComponent(url.pathname)).replace(/^(\.\.[/\\])+/, ''));
  if (!file.startsWith(buildDir + path.sep)) { res.writeHead(403).end(); return; }
  try {
    const body = await readFile(file);
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' }).end(body);
  } catch {
    res.writeHead(404).end();
  }
});
await new Promise(r => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}/skyramp.html`;

function pageUrl({ args = [], script = null } = {}) {
  const q = new URLSearchParams();
  for (const a of args) q.append('arg', a);
  if (script !== null) q.set('script', script);
  const s = q.toString();
  return s ? `${base}?${s}` : base;
}

// --- the browser ---------------------------------------------------------------------------
const browser = await puppeteer.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
    `--window-size=${WIDTH},${HEIGHT}`],
});

const problems = [];  // every error any page logged
async function openPage(name) {
  const page = await browser.newPage();
  await page.setViewport({ width: WIDTH, height: HEIGHT, deviceScaleFactor: 1, hasTouch: true });
  page.on('pageerror', e => problems.push(`${name}: page error: ${e.message}`));
  page.on('console', m => {
    if (process.env.SKY_WEB_TEST_VERBOSE) console.log(`  [${name}] ${m.type()}: ${m.text()}`);
    if (m.type() === 'error') problems.push(`${name}: console error: ${m.text()}`);
  });
  return page;
}

const waitFor = (page, fn, seconds, ...args) =>
  page.waitForFunction(fn, { timeout: seconds * 1000, polling: 100 }, ...args);
// The game has started once it has drawn a few frames; from then on every frame is timed.
async function started(page) {
  await waitFor(page, () => typeof Module !== 'undefined' && Module.calledRun, 60);
  await page.evaluate(() => {
    window.skyFrames = [];
    Module.onFrame = () => window.skyFrames.push(performance.now());
  });
  await waitFor(page, () => window.skyFrames.length > 5, 60);
}
const exited = (page, seconds) => waitFor(page, () => Module.exitCode !== null, seconds).then(() => page.evaluate(() => Module.exitCode));
const persisted = page => waitFor(page, () => Module.skyPersisted(), 10);

// How far a screenshot is from one flat colour: the spread of its pixels' brightness.
async function brightnessSpread(page, png) {
  return page.evaluate(async b64 => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(0, 0, c.width, c.height).data;
    let sum = 0, sq = 0, n = 0;
    for (let i = 0; i < d.length; i += 16) {
      const y = 0.299 * d[i] + 0.587 * d[i + 1] + 0.114 * d[i + 2];
      sum += y; sq += y * y; n++;
    }
    const mean = sum / n;
    return Math.sqrt(Math.max(0, sq / n - mean * mean));
  }, png.toString('base64'));
}

function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  return s.length ? s[Math.floor(s.length / 2)] : NaN;
}

// --- the checks ----------------------------------------------------------------------------
const results = [];
const only = process.env.SKY_WEB_TEST_ONLY;  // a word of one check's name, to run just that one
async function check(name, fn) {
  if (only && !name.includes(only)) return;
  try {
    const detail = await fn();
    results.push({ name, ok: true });
    console.log(`ok   ${name}${detail ? ': ' + detail : ''}`);
  } catch (e) {
    results.push({ name, ok: false });
    console.log(`FAIL ${name}: ${e.message.split('\n')[0]}`);
  }
}

await mkdir(shotDir, { recursive: true });
let frameLine = 'level 1 frame rate: not measured (the ride failed)';

await check('the menu draws', async () => {
  const page = await openPage('menu');
  await page.goto(pageUrl());
  await started(page);
  await new Promise(r => setTimeout(r, 7000));  // the splash hands over to the menu after 3 s
  const png = await page.screenshot({ type: 'png' });
  await writeFile(path.join(shotDir, 'menu.png'), png);
  const spread = await brightnessSpread(page, png);
  await page.close();
  if (!(spread > 12)) throw new Error(`the screenshot is flat (brightness spread ${spread.toFixed(1)})`);
  return `brightness spread ${spread.toFixed(1)}, menu.png`;
});

await check('level 1 finished by a touch on the throttle', async () => {
  const page = await openPage('level 1');
  // The run ends with exit code 0 only if the win panel and the record show (the finish's house
  // ad closes itself within 3 s).
  const script = ['wait-active Canvas/WinPanel/WinButtons ' + LEVEL_SECONDS, 'expect-pref int lvls 1', 'quit', ''].join('\n');
  await page.goto(pageUrl({ args: ['--level', '1', '--bike', '0'], script }));
  await started(page);
  await new Promise(r => setTimeout(r, 1500));
  // The throttle: 150 px square, 110 px in from the bottom right corner of the 1280x720 layout,
  // which is scaled to fit the screen.
  const scale = Math.min(WIDTH / 1280, HEIGHT / 720);
  const x = WIDTH - 110 * scale, y = HEIGHT - 110 * scale;
  const from = await page.evaluate(() => window.skyFrames.length);
  await page.touchscreen.touchStart(x, y);
  const rideStart = Date.now();
  let code;
  try {
    await new Promise(r => setTimeout(r, 8000));
    await writeFile(path.join(shotDir, 'level1-ride.png'), await page.screenshot({ type: 'png' }));
    code = await exited(page, LEVEL_SECONDS + 40);
  } finally {
    await page.touchscreen.touchEnd().catch(() => {});
  }
  const stamps = await page.evaluate(f => window.skyFrames.slice(f), from);
  const gaps = stamps.slice(1).map((t, i) => t - stamps[i]);
  // WebGL work runs ahead of the GPU and then waits for it, so single gaps swing; the mean over
  // the ride is what a player sees, the median what the goal is written in.
  const ms = median(gaps), mean = (stamps[stamps.length - 1] - stamps[0]) / Math.max(1, gaps.length);
  frameLine = `level 1 frame rate: median ${ms.toFixed(1)} ms, mean ${mean.toFixed(1)} ms (${(1000 / mean).toFixed(1)} fps) ` +
    `over ${gaps.length} frames at ${WIDTH}x${HEIGHT}, headless Chromium with SwiftShader`;
  await persisted(page);
  await page.close();
  if (code !== 0) throw new Error(`the scripted ride ended with exit code ${code}`);
  return `finished in ${((Date.now() - rideStart) / 1000).toFixed(0)} s`;
});

await check('saved progress is still there after a reload', async () => {
  // The first-run gift (400, saved by the menu) and level 1's reward (50) and record.
  const page = await openPage('reload');
  const script = 'expect-pref int lvls 1\nexpect-pref int totalscore 450\nquit\n';
  await page.goto(pageUrl({ script }));
  const first = await exited(page, 60);
  await page.reload();
  const second = await exited(page, 60);
  await page.close();
  if (first !== 0 || second !== 0) {
    throw new Error(`"lvls" 1 and "totalscore" 450 were not read back (exit codes ${first}, ${second})`);
  }
  return '"lvls" 1 and "totalscore" 450, twice';
});

await check('hiding the page pauses the ride', async () => {
  const page = await openPage('hidden');
  await page.goto(pageUrl({ args: ['--level', '1'], script: 'wait-active Canvas/PausePanel 60\nquit\n' }));
  await started(page);
  await new Promise(r => setTimeout(r, 1000));
  // What a phone does when another app comes to the front; headless tabs never hide by themselves.
  await page.evaluate(() => {
    Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
    Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
    document.dispatchEvent(new Event('visibilitychange'));
  });
  const code = await exited(page, 90);
  await page.close();
  if (code !== 0) throw new Error(`the pause panel did not open (exit code ${code})`);
  return 'pause panel open';
});

await check('a second tab is refused', async () => {
  const first = await openPage('first tab');
  await first.goto(pageUrl());
  await started(first);
  const second = await openPage('second tab');
  await second.goto(pageUrl());
  await waitFor(second, () => document.getElementById('status').textContent.includes('already running'), 30);
  await new Promise(r => setTimeout(r, 1000));
  const ran = await second.evaluate(() => !!Module.calledRun);
  const firstRuns = await first.evaluate(() => Module.exitCode === null);
  await second.close();
  await first.close();
  if (ran) throw new Error('the second tab started the game as well');
  if (!firstRuns) throw new Error('the first tab stopped');
  return '"already running" shown';
});

await check('no page logged an error', async () => {
  if (problems.length) throw new Error(problems.slice(0, 5).join(' | '));
});

await browser.close();
server.close();
const passed = results.filter(r => r.ok).length;
console.log(frameLine);
console.log(`${passed} passed, ${results.length - passed} failed`);
process.exit(passed === results.length ? 0 : 1);
