// The web build in headless Chromium, driven by real touch events.
//
// Serves build/web/site (or $TUMBLE_SITE) on a loopback port of its own and
// drives Chromium from PATH (or $CHROMIUM) through playwright-core, with
// SwiftShader's WebGL 2. A phone: 390 x 844 CSS pixels at 3 device pixels
// each, touch screen. Writes screenshots and figures.json beside the site.
//
//   node --test web/tests/

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFile, writeFile, mkdir, stat } from 'node:fs/promises';
import { accessSync, constants } from 'node:fs';
import { gzipSync } from 'node:zlib';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = path.dirname(fileURLToPath(import.meta.url));
const site = path.resolve(process.env.TUMBLE_SITE || path.join(here, '../../build/web/site'));
const outDir = path.join(site, '..', 'browser-test');
const phone = { width: 390, height: 844 };
const ratio = 3;

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
      const file = path.join(dir, name);
      try {
        accessSync(file, constants.X_OK);
        return file;
      } catch {}
    }
  }
  throw new Error('no chromium on PATH (set CHROMIUM to its path)');
}

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// What the server has been asked for, in order: { name, encoding, bytes }.
const served = [];
// When set, sw.js goes out with this version instead of its own: a new build deployed.
let deployedVersion = null;

// Files in the site folder and its textures/ folder, by name; a .br or .gz
// written beside one goes out instead where the browser takes it and it is smaller.
function serve() {
  const server = createServer(async (req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname).replace(/^\/+/, '') || 'index.html';
    if (!/^(textures\/)?[A-Za-z0-9_-][A-Za-z0-9._-]*$/.test(name)) {
      res.writeHead(404).end();
      return;
    }
    try {
      let body = await readFile(path.join(site, name));
      const headers = { 'Content-Type': types[path.extname(name)] || 'application/octet-stream', 'Cache-Control': 'no-store' };
      if (name === 'sw.js' && deployedVersion) body = Buffer.from(String(body).replace(/const VERSION = '[^']*'/, `const VERSION = '${deployedVersion}'`));
      const accepted = String(req.headers['accept-encoding'] || '').split(',').map((e) => e.split(';')[0].trim());
      let encoding = 'identity';
      for (const [suffix, coding] of [['.br', 'br'], ['.gz', 'gzip']]) {
        if (name === 'sw.js' || !accepted.includes(coding)) continue;
        const packed = await readFile(path.join(site, name + suffix)).catch(() => null);
        if (packed && packed.length < body.length) {
          body = packed;
          encoding = coding;
          Object.assign(headers, { 'Content-Encoding': coding, Vary: 'Accept-Encoding' });
          break;
        }
      }
      served.push({ name, encoding, bytes: body.length });
      res.writeHead(200, headers);
      res.end(body);
    } catch {
      res.writeHead(404).end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

let server, browser, context, base;
const figures = {};

before(async () => {
  await stat(path.join(site, 'tumble.wasm'));
  await mkdir(outDir, { recursive: true });
  server = await serve();
  base = `http://127.0.0.1:${server.address().port}/`;
  browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: [
      '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ],
  });
  context = await browser.newContext({ viewport: phone, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });
});

after(async () => {
  if (Object.keys(figures).length) await writeFile(path.join(outDir, 'figures.json'), JSON.stringify(figures, null, 2) + '\n');
  await browser?.close();
  server?.close();
});

// Opens the page and waits for the first frame; fails with the page's own
// words if the game stopped. `init` runs in the page before its scripts.
async function open(query = '', init = null) {
  const page = await context.newPage();
  if (init) await page.addInitScript(init);
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error' || /GL_INVALID|WebGL: /.test(m.text())) problems.push(m.text());
  });
  await page.addInitScript(() => {
    document.addEventListener('webglcontextlost', () => console.error('WebGL context lost'), true);
  });
  await page.goto(base + query);
  await page.waitForFunction(() => document.body.dataset.state !== 'loading', null, { timeout: 60000 });
  const state = await page.evaluate(() => document.body.dataset.state);
  const status = await page.textContent('#status');
  assert.equal(state, 'running', `page ${state}: ${status} ${problems.join(' | ')}`);
  page.problems = problems;
  return page;
}

const dump = (page) => page.evaluate(() => Module.dumpState());

async function settle(page) {
  await page.waitForFunction(() => Module.movesDone() && Module.atRest(), null, { timeout: 30000 });
}

// A real touch gesture through the browser's input pipeline: points are
// lists of [x, y] in CSS pixels, one list per finger, moved in `steps`.
async function touchGesture(page, from, to, steps = 6) {
  const cdp = await page.context().newCDPSession(page);
  const at = (t) => from.map((f, i) => ({ x: f[0] + (to[i][0] - f[0]) * t, y: f[1] + (to[i][1] - f[1]) * t, id: i }));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: at(0) });
  for (let s = 1; s <= steps; ++s) {
    await page.evaluate(() => new Promise(requestAnimationFrame));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: at(s / steps) });
  }
  await page.evaluate(() => new Promise(requestAnimationFrame));
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
}

const swipe = (page, from, to) => touchGesture(page, [from], [to]);

// A finger down and up on the middle of the named widget (the first of
// that name in reading order, top to bottom, left to right).
async function tap(page, name) {
  const widgets = await page.evaluate(() => Module.widgets());
  const w = widgets.filter((x) => x.name === name).sort((a, b) => a.top - b.top || a.left - b.left)[0];
  assert.ok(w, `no widget "${name}" among ${widgets.map((x) => x.name).join(', ')}`);
  const at = [w.left + w.width / 2, w.top + w.height / 2];
  await touchGesture(page, [at], [at], 2);
}

const hasWidget = (page, name) => page.evaluate((n) => Module.widgets().some((w) => w.name === n), name);

async function scene(page, buildIndex) {
  await page.waitForFunction((i) => Module.dumpState().buildIndex === i, buildIndex, { timeout: 20000 });
  await settle(page);
}

// Swipes for the move letters, with the camera as the level starts.
const swipes = { W: [[195, 600], [195, 380]], S: [[195, 380], [195, 600]], A: [[300, 500], [90, 500]], D: [[90, 500], [300, 500]] };

async function swipeMoves(page, letters) {
  for (const letter of letters) {
    const before = (await dump(page)).moveCount;
    await swipe(page, ...swipes[letter]);
    await page.waitForFunction((n) => Module.dumpState().moveCount > n || Module.dumpState().isWin, before, { timeout: 10000 });
    await settle(page);
  }
}

// Pause, press a button on the pause panel, and play on.
async function fromPausePanel(page, button) {
  await tap(page, 'Pause Button');
  await page.waitForFunction(() => Module.widgets().some((w) => w.name === 'Save'), null, { timeout: 5000 });
  await tap(page, button);
  await settle(page);
  if (await hasWidget(page, 'Resume')) await tap(page, 'Resume');
  await settle(page);
}

// Waits until every level preview the page has asked for has arrived; gives their names.
async function previewsReady(page) {
  await page.waitForFunction(() => {
    const previews = Object.entries(Module.textures()).filter(([name]) => name.startsWith('Textures/'));
    return previews.length > 0 && previews.every(([, status]) => status === 'ready');
  }, null, { timeout: 20000 });
  return page.evaluate(() => Object.keys(Module.textures()).filter((name) => name.startsWith('Textures/')));
}

// Every page of the level select, each preview shown as it arrives
// (a pale card meanwhile), whether it came from the network or a cache.
async function everyPreview(page) {
  const build = JSON.parse(await readFile(path.join(here, '../../data/build.json'), 'utf8'));
  const levels = build.scenes.length - 2;
  let shown = await previewsReady(page);
  for (let turn = 0; shown.length < levels && turn < levels; ++turn) {
    await tap(page, 'Next');
    await settle(page);
    for (let i = 0; i < 3; ++i) await page.evaluate(() => new Promise(requestAnimationFrame));
    shown = await previewsReady(page);
  }
  assert.equal(shown.length, levels, `previews shown: ${shown.join(', ')}`);
}

function oneStep(a, b) {
  const d = a.map((v, i) => Math.abs(v - b[i]));
  return d[1] === 0 && d[0] + d[2] === 1;
}

// The canvas takes 2 of the phone's 3 pixels per CSS pixel below the high
// quality (2.25 times fewer to fill a frame), all 3 at the high one.
test('the page fills the phone screen, at 2 pixels a CSS pixel or the full density at high quality, both ways up', async () => {
  const page = await open('?level=2');
  Object.assign(figures, await page.evaluate(() => ({
    runtimeReadyMs: Math.round(Module.runtimeReadyMs),
    firstFrameMs: Math.round(Module.firstFrameMs),
  })));
  const size = () => page.evaluate(() => {
    const c = document.getElementById('canvas');
    return { w: c.width, h: c.height, cssW: c.clientWidth, cssH: c.clientHeight, scrollW: document.documentElement.scrollWidth };
  });
  assert.deepEqual(await size(), { w: 390 * 2, h: 844 * 2, cssW: 390, cssH: 844, scrollW: 390 });
  await page.setViewportSize({ width: 844, height: 390 });
  await page.waitForFunction(() => document.getElementById('canvas').width === 844 * 2);
  assert.deepEqual(await size(), { w: 844 * 2, h: 390 * 2, cssW: 844, cssH: 390, scrollW: 844 });
  await page.evaluate(() => Module.setSetting('Quality Level', 2));
  await page.waitForFunction((r) => document.getElementById('canvas').width === 844 * r, ratio);
  assert.deepEqual(await size(), { w: 844 * ratio, h: 390 * ratio, cssW: 844, cssH: 390, scrollW: 844 });
  await page.setViewportSize(phone);
  await page.waitForFunction((r) => document.getElementById('canvas').height === 844 * r, ratio);
  await page.evaluate(() => Module.setSetting('Quality Level', 1));
  await page.waitForFunction(() => document.getElementById('canvas').height === 844 * 2);
  assert.ok(await page.evaluate(() => Module.frameCount()) > 1);
  assert.deepEqual(page.problems, []);
  await page.close();
});

// A phone's notch and home bar, as the page's env(safe-area-inset-*) would
// give them (set on the probe the game reads): every control of the level
// stays inside, a thumb's size, both ways up.
test('the controls keep inside the safe area, both ways up', async () => {
  const page = await open('?level=2');
  const cases = [
    { size: phone, inset: { top: 47, right: 0, bottom: 34, left: 0 } },
    { size: { width: 844, height: 390 }, inset: { top: 0, right: 47, bottom: 21, left: 47 } },
  ];
  for (const { size, inset } of cases) {
    await page.setViewportSize(size);
    await page.evaluate((i) => {
      const probe = document.getElementById('safe-area');
      probe.style.padding = `${i.top}px ${i.right}px ${i.bottom}px ${i.left}px`;
    }, inset);
    await page.waitForFunction(([i, sz]) => {
      const pause = Module.widgets().find((w) => w.name === 'Pause Button');
      return pause && pause.top >= i.top - 0.5 && pause.left >= i.left - 0.5 && document.getElementById('canvas').clientWidth === sz.width;
    }, [inset, size], { timeout: 10000 });
    const buttons = (await page.evaluate(() => Module.widgets())).filter((w) => w.kind === 'button');
    assert.ok(buttons.length >= 7, `buttons: ${buttons.map((w) => w.name).join(', ')}`);
    for (const w of buttons) {
      assert.ok(w.left >= inset.left - 0.5 && w.top >= inset.top - 0.5, `${w.name} under the notch at ${size.width}x${size.height}`);
      assert.ok(w.left + w.width <= size.width - inset.right + 0.5 && w.top + w.height <= size.height - inset.bottom + 0.5,
        `${w.name} under the home bar at ${size.width}x${size.height}`);
      assert.ok(Math.min(w.width, w.height) >= 48, `${w.name} is ${w.width}x${w.height} CSS px`);
    }
  }
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('from the menu to level 1 by taps; a swipe rolls the cube the way the keys do; rewind takes it back', async () => {
  const page = await open();
  await scene(page, 0);
  // Sound waits for the first gesture, as browsers want: nothing plays yet
  // (the context may be made already; this browser would not hold it back).
  assert.equal(await page.evaluate(() => Module.soundPlaying()), false);
  // From the tap's end: when the music first plays, and the longest gap
  // between animation frames over the next five seconds (figures, not goals).
  await page.evaluate(() => {
    window.afterTap = { gaps: [] };
    window.addEventListener('touchend', () => {
      if (window.afterTap.at) return;
      const t = window.afterTap;
      t.at = performance.now();
      let last = t.at;
      const frame = (now) => {
        t.gaps.push(now - last);
        last = now;
        if (t.sound === undefined && Module.soundPlaying()) t.sound = performance.now() - t.at;
        if (now - t.at < 5000) requestAnimationFrame(frame);
        else t.done = true;
      };
      requestAnimationFrame(frame);
    }, true);
    // After the game's own handler: the music may start inside the tap itself.
    window.addEventListener('touchend', () => {
      const t = window.afterTap;
      if (t.at && t.sound === undefined && Module.soundPlaying()) t.sound = performance.now() - t.at;
    });
  });
  await tap(page, 'Start');
  await scene(page, 1);
  await page.waitForFunction(() => Module.soundState() === 'running', null, { timeout: 10000 });
  await page.waitForFunction(() => Module.soundPlaying(), null, { timeout: 10000 });
  await page.waitForFunction(() => window.afterTap.done, null, { timeout: 20000 });
  const afterTap = await page.evaluate(() => window.afterTap);
  figures.firstSoundAfterTapMs = Math.round(afterTap.sound);
  figures.longestFrameAfterTapMs = Math.round(Math.max(...afterTap.gaps));
  // The whole spread, so one slow frame is told from many.
  const gaps = [...afterTap.gaps].sort((a, b) => a - b);
  figures.medianFrameAfterTapMs = Math.round(gaps[Math.floor(gaps.length / 2)]);
  figures.framesOver50MsAfterTap = gaps.filter((g) => g > 50).length;
  figures.framesAfterTap = gaps.length;
  await tap(page, 'Level Button');
  await scene(page, 2);
  const start = await dump(page);
  assert.equal(start.moveCount, 0);

  await swipe(page, ...swipes.W);  // up the screen
  await page.waitForFunction(() => Module.dumpState().moveCount === 1, null, { timeout: 10000 });
  await settle(page);
  const swiped = await dump(page);
  assert.ok(oneStep(start.player.cell, swiped.player.cell), `${start.player.cell} -> ${swiped.player.cell}`);

  await tap(page, 'Rewind Button');
  await page.waitForFunction(() => Module.dumpState().moveCount === 0, null, { timeout: 10000 });
  await settle(page);
  assert.deepEqual((await dump(page)).player.cell, start.player.cell);

  // The same roll from the keyboard: W is forward, as the swipe up was.
  await page.keyboard.press('KeyW');
  await page.waitForFunction(() => Module.dumpState().moveCount === 1, null, { timeout: 10000 });
  await settle(page);
  assert.deepEqual((await dump(page)).player.cell, swiped.player.cell);

  // A short drag is no swipe.
  await swipe(page, [195, 600], [200, 595]);
  for (let i = 0; i < 20; ++i) await page.evaluate(() => new Promise(requestAnimationFrame));
  assert.equal((await dump(page)).moveCount, 1);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('two fingers pan the camera round the level and pinch zooms it', async () => {
  const page = await open('?level=2');
  await settle(page);
  const before = await page.evaluate(() => Module.camera());
  assert.ok(before, 'the level has a main camera');

  // Spread: the camera zooms in (narrower field of view).
  await touchGesture(page, [[150, 420], [240, 420]], [[60, 420], [330, 420]], 8);
  await page.waitForFunction(() => true);
  const zoomed = await page.evaluate(() => Module.camera());
  assert.ok(zoomed.fieldOfView < before.fieldOfView, `${before.fieldOfView} -> ${zoomed.fieldOfView}`);

  // Both fingers sideways: the rig turns, as fast as the setting says.
  await page.evaluate(() => Module.setSetting('Camera Pan Speed', 1, 'float'));
  await touchGesture(page, [[100, 500], [200, 500]], [[250, 500], [350, 500]], 10);
  for (let i = 0; i < 30; ++i) await page.evaluate(() => new Promise(requestAnimationFrame));
  const panned = await page.evaluate(() => Module.camera());
  assert.notEqual(panned.yaw, zoomed.yaw);
  // Neither gesture is a swipe.
  assert.equal((await dump(page)).moveCount, 0);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('on a desktop browser the mouse drags, turns and zooms, and keys roll', async () => {
  const desk = await browser.newContext({ viewport: { width: 1280, height: 720 }, deviceScaleFactor: 1 });
  const page = await desk.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  await page.goto(base + '?level=2');
  await page.waitForFunction(() => document.body.dataset.state === 'running', null, { timeout: 60000 });
  await settle(page);
  const start = await dump(page);
  const frames = (n) => page.evaluate(async (k) => { for (let i = 0; i < k; ++i) await new Promise(requestAnimationFrame); }, n);

  // Left-button drag to the right: one finger, a swipe.
  await page.mouse.move(500, 400);
  await page.mouse.down();
  for (let x = 520; x <= 700; x += 20) { await page.mouse.move(x, 400); }
  await page.mouse.up();
  await page.waitForFunction(() => Module.dumpState().moveCount === 1, null, { timeout: 10000 });
  await settle(page);
  assert.ok(oneStep(start.player.cell, (await dump(page)).player.cell));

  // The wheel pinches: away from the user zooms out.
  const before = await page.evaluate(() => Module.camera());
  await page.mouse.wheel(0, 300);
  await frames(10);
  const out = await page.evaluate(() => Module.camera());
  assert.ok(out.fieldOfView > before.fieldOfView, `${before.fieldOfView} -> ${out.fieldOfView}`);

  // Right-button drag: two fingers together, the camera turns.
  await page.evaluate(() => Module.setSetting('Camera Pan Speed', 1, 'float'));
  await page.mouse.move(400, 500);
  await page.mouse.down({ button: 'right' });
  for (let x = 420; x <= 800; x += 20) { await page.mouse.move(x, 500); await frames(1); }
  await page.mouse.up({ button: 'right' });
  await frames(20);
  assert.notEqual((await page.evaluate(() => Module.camera())).yaw, out.yaw);

  await page.keyboard.press('KeyS');
  await page.waitForFunction(() => Module.dumpState().moveCount === 2, null, { timeout: 10000 });
  assert.deepEqual(problems, []);
  await desk.close();
});

test('the browser neither scrolls nor zooms under the player\'s fingers', async () => {
  const page = await open('?level=2');
  assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('canvas')).touchAction), 'none');
  // Whether the page's listeners turned the browser's default action down.
  await page.evaluate(() => {
    window.prevented = {};
    for (const type of ['touchstart', 'touchmove', 'touchend', 'wheel']) {
      window.addEventListener(type, (e) => {
        window.prevented[type] = (window.prevented[type] ?? true) && e.cancelable && e.defaultPrevented;
      });
    }
  });
  const gestures = async (p) => {
    await touchGesture(p, [[195, 700]], [[195, 300]], 10);                      // drag up: scroll
    await touchGesture(p, [[150, 400], [240, 400]], [[40, 400], [350, 400]], 10);  // spread: zoom
    for (let i = 0; i < 10; ++i) await p.evaluate(() => new Promise(requestAnimationFrame));
    return p.evaluate(() => ({ scale: visualViewport.scale, x: scrollX, y: scrollY, top: visualViewport.offsetTop }));
  };
  assert.deepEqual(await gestures(page), { scale: 1, x: 0, y: 0, top: 0 });
  await page.mouse.move(195, 400);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, -200);
  await page.keyboard.up('Control');
  assert.deepEqual(await page.evaluate(() => window.prevented), { touchstart: true, touchmove: true, touchend: true, wheel: true });

  // The same gestures do scroll and zoom a plain page, so the check above means something.
  const plain = await context.newPage();
  await plain.setContent('<meta name="viewport" content="width=device-width"><div style="height:3000px">plain</div>');
  const moved = await gestures(plain);
  assert.ok(moved.scale > 1.5 && moved.y > 100, JSON.stringify(moved));
  await plain.close();
  await page.close();
});

test('a level won by swipes stays won after a reload', async () => {
  const build = JSON.parse(await readFile(path.join(here, '../../data/build.json'), 'utf8'));
  const level = JSON.parse(await readFile(path.join(here, '../../data/scenes', build.scenes[2]), 'utf8'));
  let page = await open('?level=2');
  await settle(page);
  const before = await page.evaluate(() => Module.settings());
  await swipeMoves(page, level.solution);
  assert.equal((await dump(page)).isWin, true);
  await settle(page);
  const won = await page.evaluate(() => Module.settings());
  assert.notDeepEqual(won, before, 'winning changed no setting');

  await page.reload();
  await page.waitForFunction(() => document.body.dataset.state === 'running', null, { timeout: 60000 });
  assert.deepEqual(await page.evaluate(() => Module.settings()), won);
  assert.deepEqual(JSON.parse(await page.evaluate(() => localStorage.getItem('tumble.settings'))), won);
  await page.close();
});

test('a game saved from the pause panel loads after a reload; settings stay too', async () => {
  let page = await open('?level=3');
  await settle(page);
  await page.evaluate(() => Module.setSetting('Camera Pan Speed', 0.75, 'float'));
  await swipeMoves(page, 'W');
  await fromPausePanel(page, 'Save');
  const saved = await dump(page);
  assert.equal(saved.moveCount, 1);
  await page.evaluate(() => Module.persistIdle());

  await page.reload();
  await page.waitForFunction(() => document.body.dataset.state === 'running', null, { timeout: 60000 });
  await settle(page);
  assert.equal((await page.evaluate(() => Module.settings())).floats['Camera Pan Speed'], 0.75);
  assert.equal((await dump(page)).moveCount, 0);
  await fromPausePanel(page, 'Load');
  const loaded = await dump(page);
  assert.equal(loaded.moveCount, saved.moveCount);
  assert.deepEqual(loaded.player.cell, saved.player.cell);
  await page.close();
});

// Distinct colours in a PNG (every 97th pixel), inside a CSS-pixel box if given.
// The hint line's text, empty when it is not shown.
const hintLine = (page) => page.evaluate(() => (Module.widgets().find((w) => w.name === 'Hint Text') || {}).text || '');

// Presses H and waits for the hint's arrow line; how many frames and
// milliseconds that took from the press.
async function askHint(page) {
  const before = await page.evaluate(() => ({ frame: Module.frameCount(), at: performance.now() }));
  await page.keyboard.press('KeyH');
  await page.waitForFunction(() => /^Hint: /.test((Module.widgets().find((w) => w.name === 'Hint Text') || {}).text || ''),
    null, { timeout: 30000, polling: 'raf' });
  const after = await page.evaluate(() => ({ frame: Module.frameCount(), at: performance.now() }));
  return { frames: after.frame - before.frame, ms: Math.round(after.at - before.at) };
}

test('a hint on the hardest level shows at once at the start, and two moves off the way soon after', async () => {
  const page = await open('?level=35');
  await scene(page, 35);
  // The stored solution is played through once in slices between frames
  // after the level starts; then a state on it is known.
  await page.waitForFunction(() => Module.hintReady(), null, { timeout: 60000, polling: 'raf' });
  const start = await askHint(page);
  assert.ok(start.frames <= 3, `the hint at the start took ${start.frames} frames (${start.ms} ms)`);
  assert.match(await hintLine(page), /arrow/);

  // Two moves off the stored way (it starts with W): a search, a slice a frame.
  assert.ok(await page.evaluate(() => Module.play('AA')));
  await page.waitForFunction(() => Module.movesDone(), null, { timeout: 20000 });
  await settle(page);
  assert.doesNotMatch(await hintLine(page), /^Hint: /, 'the hint for the start is gone once the cube moved');
  const off = await askHint(page);
  figures.hintOnTheWay = start;
  figures.hintTwoMovesOff = off;
  assert.deepEqual(page.problems, []);
  await page.close();
});

async function colours(page, png, box) {
  return page.evaluate(async ([b64, box, ratio]) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = new OffscreenCanvas(img.width, img.height);
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const r = box ? box.map((v) => Math.round(v * ratio)) : [0, 0, img.width, img.height];
    const px = g.getImageData(r[0], r[1], r[2], r[3]).data;
    const seen = new Set();
    for (let i = 0; i < px.length; i += 4 * 97) seen.add((px[i] << 16) | (px[i + 1] << 8) | px[i + 2]);
    return seen.size;
  }, [png.toString('base64'), box, ratio]);
}

// A gamepad of the browser's standard layout, as navigator.getGamepads()
// reports it; window.testPad is the pad, its buttons pressed by padPush.
function fakeGamepad() {
  const pad = {
    id: 'test pad (standard)', index: 0, connected: true, mapping: 'standard', timestamp: 0,
    buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
    axes: [0, 0, 0, 0],
  };
  window.testPad = pad;
  Object.defineProperty(Navigator.prototype, 'getGamepads', { configurable: true, value: () => [pad, null, null, null] });
}

// Holds a button (by its standard index) for two animation frames, then lets go for two.
async function padPush(page, button) {
  await page.evaluate(async (b) => {
    const frame = () => new Promise(requestAnimationFrame);
    const set = (down) => { window.testPad.buttons[b] = { pressed: down, touched: down, value: down ? 1 : 0 }; };
    set(true);
    await frame();
    await frame();
    set(false);
    await frame();
    await frame();
  }, button);
}

test('a gamepad rolls the cube as the keys do and walks the menus', async () => {
  let page = await open('?level=2', fakeGamepad);
  await settle(page);
  const start = await dump(page);
  await padPush(page, 15);  // d-pad right: the D key's roll
  await page.waitForFunction(() => Module.dumpState().moveCount === 1, null, { timeout: 10000 });
  await settle(page);
  const rolled = (await dump(page)).player.cell;
  assert.deepEqual(rolled, [start.player.cell[0] + 1, start.player.cell[1], start.player.cell[2]]);
  await padPush(page, 1);  // B: rewind
  await page.waitForFunction((c) => JSON.stringify(Module.dumpState().player.cell) === c, JSON.stringify(start.player.cell),
    { timeout: 10000 });
  assert.deepEqual(page.problems, []);
  await page.close();

  page = await open('', fakeGamepad);
  await settle(page);
  await padPush(page, 0);  // A: the focus shows, on Start
  await padPush(page, 0);  // A: Start
  await scene(page, 1);
  assert.deepEqual(page.problems, []);
  await page.close();
});

test('screenshots: a level at each quality both ways up, the level select with its previews; what the page costs to fetch', async () => {
  const page = await open('?level=2');
  figures.levelColours = {};
  for (const quality of [0, 1, 2]) {
    await page.evaluate((q) => Module.setSetting('Quality Level', q), quality);
    await page.evaluate(() => Module.persistIdle());
    await page.reload();
    await page.waitForFunction(() => document.body.dataset.state === 'running', null, { timeout: 60000 });
    await settle(page);
    for (let i = 0; i < 10; ++i) await page.evaluate(() => new Promise(requestAnimationFrame));
    const shot = await page.screenshot({ path: path.join(outDir, `level-1-phone-q${quality}.png`) });
    // The band between the top and bottom buttons is all 3D view.
    figures.levelColours[quality] = await colours(page, shot, [0, 150, phone.width, 500]);
    assert.ok(figures.levelColours[quality] > 8, `quality ${quality}: only ${figures.levelColours[quality]} colours in the 3D view`);
  }
  await page.setViewportSize({ width: phone.height, height: phone.width });
  await page.waitForFunction(() => document.getElementById('canvas').width === 844 * 3);
  for (let i = 0; i < 10; ++i) await page.evaluate(() => new Promise(requestAnimationFrame));
  const landscape = await page.screenshot({ path: path.join(outDir, 'level-1-phone-landscape.png') });
  assert.ok(await colours(page, landscape, [0, 80, phone.height, 230]) > 8, 'landscape 3D view is flat');
  assert.deepEqual(page.problems, []);
  await page.close();

  const select = await open('?level=1');
  await settle(select);
  await previewsReady(select);
  for (let i = 0; i < 10; ++i) await select.evaluate(() => new Promise(requestAnimationFrame));
  const shot = await select.screenshot({ path: path.join(outDir, 'level-select-phone.png') });
  const first = (await select.evaluate(() => Module.widgets())).filter((w) => w.name === 'Level Button')
    .sort((a, b) => a.top - b.top || a.left - b.left)[0];
  assert.ok(first, 'the level select shows level buttons');
  // The first level's card shows its preview picture, not a flat card.
  figures.previewColours = await colours(select, shot, [first.left, first.top, first.width, first.height / 2]);
  assert.ok(figures.previewColours > 8, `only ${figures.previewColours} colours on the first level's card`);
  assert.deepEqual(select.problems, []);
  await select.close();

  figures.transfer = {};
  for (const name of ['tumble.wasm', 'tumble.js', 'tumble.data', 'index.html', 'page.js', 'manifest.webmanifest', 'sw.js']) {
    const body = await readFile(path.join(site, name));
    figures.transfer[name] = { bytes: body.length, gzip: gzipSync(body, { level: 9 }).length };
  }
  figures.transfer.totalGzip = Object.values(figures.transfer).reduce((n, f) => n + f.gzip, 0);
  console.log('figures: ' + JSON.stringify(figures));
});

test('the first download holds what the menu needs; the previews come when the level select shows them', async () => {
  const fresh = await browser.newContext({ viewport: phone, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });
  const page = await fresh.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(String(e)));
  served.length = 0;
  await page.goto(base);
  await page.waitForFunction(() => document.body.dataset.state === 'running', null, { timeout: 60000 });
  // Everything the page asked for before the menu's first frame, as gzip.
  const fetched = await page.evaluate(() => [performance.getEntriesByType('navigation')[0], ...performance.getEntriesByType('resource')]
    .filter((e) => e.startTime <= Module.firstFrameMs)
    .map((e) => ({ name: new URL(e.name).pathname.replace(/^\/+/, '') || 'index.html', encoded: e.encodedBodySize })));
  let gzip = 0;
  for (const f of fetched) {
    const body = await readFile(path.join(site, f.name));
    gzip += (await readFile(path.join(site, f.name + '.gz')).catch(() => gzipSync(body, { level: 9 }))).length;
  }
  figures.firstDownload = { files: fetched.map((f) => f.name), gzip, asServed: fetched.reduce((n, f) => n + f.encoded, 0) };
  assert.ok(!fetched.some((f) => f.name.startsWith('textures/')), 'no preview before the menu');
  assert.ok(gzip <= 600 * 1024, `first download ${gzip} bytes gzip`);

  await tap(page, 'Start');
  await scene(page, 1);
  await everyPreview(page);
  assert.ok(served.some((f) => f.name.startsWith('textures/')), 'previews came from the server');
  assert.deepEqual(problems, []);
  await fresh.close();
});

test('installed, the game plays offline; a new build replaces the cache and keeps the saves', async () => {
  const build = JSON.parse(await readFile(path.join(here, '../../data/build.json'), 'utf8'));
  const level = JSON.parse(await readFile(path.join(here, '../../data/scenes', build.scenes[2]), 'utf8'));
  const version = /const VERSION = '([^']*)'/.exec(await readFile(path.join(site, 'sw.js'), 'utf8'))[1];
  const phoneContext = await browser.newContext({ viewport: phone, deviceScaleFactor: ratio, isMobile: true, hasTouch: true });
  const frames = (page, n) => page.evaluate(async (k) => { for (let i = 0; i < k; ++i) await new Promise(requestAnimationFrame); }, n);
  const cacheNames = (page) => page.evaluate(async () => (await caches.keys()).filter((k) => k.startsWith('tumble-')));
  const running = (page) => page.waitForFunction(() => document.body.dataset.state === 'running', null, { timeout: 60000 });
  try {
    const page = await phoneContext.newPage();
    const problems = [];
    page.on('pageerror', (e) => problems.push(String(e)));
    await page.goto(base);
    await running(page);

    // The manifest names the game, opens it full screen and has an icon the browser can draw.
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      const m = await (await fetch(link.href)).json();
      const icon = new Image();
      icon.src = new URL(m.icons[0].src, link.href).href;
      await icon.decode();
      return { ...m, iconSize: [icon.naturalWidth, icon.naturalHeight] };
    });
    assert.equal(manifest.name, 'Tumble');
    assert.equal(manifest.display, 'fullscreen');
    assert.deepEqual(manifest.iconSize, [512, 512]);
    assert.equal(manifest.icons[0].sizes, '512x512');

    // The worker installs after the first frame and keeps every file, previews too.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => true));
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 30000 });
    assert.deepEqual(await cacheNames(page), [`tumble-${version}`]);
    const kept = await page.evaluate(async (name) => (await (await caches.open(name)).keys()).map((r) => new URL(r.url).pathname), `tumble-${version}`);
    for (const file of ['/', '/tumble.wasm', '/tumble.js', '/tumble.data', '/manifest.webmanifest', '/textures/2.png'])
      assert.ok(kept.includes(file), `${file} not kept: ${kept.join(' ')}`);

    // No network: the page still loads, the level select shows every
    // preview, and level 1 plays to the win.
    await phoneContext.setOffline(true);
    assert.equal(await page.evaluate(() => fetch('/not-kept-' + Date.now()).then(() => 'fetched', () => 'offline')), 'offline');
    await page.reload();
    await running(page);
    await scene(page, 0);
    await tap(page, 'Start');
    await scene(page, 1);
    await everyPreview(page);
    await page.goto(base + '?level=2');
    await running(page);
    await settle(page);
    await swipeMoves(page, level.solution);
    assert.equal((await dump(page)).isWin, true);
    await settle(page);
    await page.goto(base + '?level=3');
    await running(page);
    await settle(page);
    assert.ok(await page.evaluate(() => Module.play('WK')));
    await settle(page);
    await page.evaluate(() => Module.persistIdle());
    const saved = (await dump(page)).player.cell;
    const settings = await page.evaluate(() => Module.settings());
    assert.equal(settings.ints['Highest Unlocked Scene'] >= 3, true, JSON.stringify(settings));

    // A new build on the server: the next load brings its worker, which
    // takes over, drops the old cache and keeps its own.
    await phoneContext.setOffline(false);
    deployedVersion = `${version}-next`;
    await page.reload();
    await running(page);
    await page.evaluate(async () => (await navigator.serviceWorker.getRegistration()).update());
    await page.waitForFunction(async (name) => (await caches.keys()).filter((k) => k.startsWith('tumble-')).join() === name,
      `tumble-${deployedVersion}`, { timeout: 30000, polling: 250 });

    // Saves and settings are as they were, offline again on the new build.
    await phoneContext.setOffline(true);
    await page.reload();
    await running(page);
    await settle(page);
    assert.deepEqual(await page.evaluate(() => Module.settings()), settings);
    assert.ok(await page.evaluate(() => Module.play('L')));
    await settle(page);
    assert.deepEqual((await dump(page)).player.cell, saved);
    await frames(page, 3);
    assert.deepEqual(problems, []);
  } finally {
    deployedVersion = null;
    await phoneContext.close();
  }
});
