// The game's web page in headless Chromium, as a player meets it: the page loads, the consent is
// accepted with a tap, the main menu's Play leads to the map, level 1 is played with the finger's
// drags to a win, and its stars are still there after a reload of the page and after a restart
// of the browser. Then frames of seeded runs are compared pixel for pixel with the headless
// build's. Any error on the page's console fails the run.
//   node browser_test.js URL GAME_BINARY WORK_DIR
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');
const { Browser } = require('./cdp.js');

const [url, gameBin, workDir] = process.argv.slice(2);
if (!url || !gameBin || !workDir) {
  console.error('usage: browser_test.js URL GAME_BINARY WORK_DIR');
  process.exit(2);
}
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const errors = [];
const measured = {};
let passed = 0;
let failed = 0;

async function open(profile, query) {
  const b = await Browser.launch({ profileDir: path.join(workDir, profile) });
  b.on((method, p) => {
    if (method === 'Runtime.exceptionThrown') {
      errors.push(`exception: ${p.exceptionDetails.exception?.description || p.exceptionDetails.text}`);
    } else if (method === 'Runtime.consoleAPICalled' && (p.type === 'error' || p.type === 'assert')) {
      errors.push(`console.${p.type}: ${p.args.map((a) => a.value ?? a.description).join(' ')}`);
    } else if (method === 'Log.entryAdded' && p.entry.level === 'error') {
      errors.push(`log: ${p.entry.text} ${p.entry.url || ''}`);
    }
  });
  await b.send('Runtime.enable');
  await b.send('Log.enable');
  await b.send('Page.enable');
  await navigate(b, query);
  return b;
}

async function navigate(b, query) {
  const started = Date.now();
  await b.send('Page.navigate', { url: url + query });
  await b.waitFor('window.bgFirstFrameMs !== undefined', 30000, 'the first frame');
  return Date.now() - started;
}

const state = async (b) => JSON.parse(await b.evaluate("Module.ccall('bg_web_probe_state', 'string', [], [])"));

// A frame pixel (x right, y down) as a point of the page.
async function pagePoint(b, x, y) {
  return b.evaluate(`(() => { const r = document.getElementById('canvas').getBoundingClientRect();
    return { x: r.left + ${x} * r.width / 540, y: r.top + ${y} * r.height / 960 }; })()`);
}

async function touch(b, type, x, y) {
  const p = await pagePoint(b, x, y);
  await b.send('Input.dispatchTouchEvent', {
    type, touchPoints: type === 'touchEnd' ? [] : [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
  });
}

async function tap(b, x, y) {
  await touch(b, 'touchStart', x, y);
  await sleep(60);
  await touch(b, 'touchEnd', x, y);
}

async function drag(b, from, to) {
  await touch(b, 'touchStart', from.x, from.y);
  await sleep(40);
  for (let i = 1; i <= 6; ++i) {
    await touch(b, 'touchMove', from.x + ((to.x - from.x) * i) / 6, from.y + ((to.y - from.y) * i) / 6);
    await sleep(20);
  }
  await touch(b, 'touchEnd', to.x, to.y);
}

async function check(name, body) {
  try {
    await body();
    console.log(`ok: ${name}`);
    ++passed;
  } catch (e) {
    console.log(`FAILED: ${name}: ${e.message}`);
    ++failed;
  }
}

async function waitState(b, test, ms, what) {
  const until = Date.now() + ms;
  for (;;) {
    const s = await state(b);
    if (test(s)) return s;
    if (Date.now() > until) throw new Error(`${what}: not so after ${ms} ms (${JSON.stringify(s)})`);
    await sleep(100);
  }
}

const kPlaying = 2;

async function playerFlow() {
  const query = '?seed=7&network=off&language=English';
  let b = await open('player', query);
  try {
    measured.firstFrameMs = await b.evaluate('Math.round(window.bgFirstFrameMs)');
    await check('the page starts at the consent screen', async () => {
      await waitState(b, (s) => s.scene === 'consent', 5000, 'consent');
    });
    await sleep(1200);
    await tap(b, 270, 792);  // Accept
    await check('a tap on Accept leads through the splash to the main menu', async () => {
      await waitState(b, (s) => s.scene === 'mainmenu', 8000, 'main menu');
    });
    await sleep(1500);
    await tap(b, 270, 520);  // Play
    await check('Play opens the map', async () => {
      await waitState(b, (s) => s.scene === 'game' && s.state === 0, 10000, 'map');
    });
    // The hint's moves win level 1 nine times in ten; a lost level is played again from the map,
    // as a player would, after a reload of the page (which passes the consent by).
    await check('level 1 is played with drags to a win and its stars are stored', async () => {
      let result;
      for (let attempt = 1; attempt <= 4; ++attempt) {
        if (attempt > 1) {
          await navigate(b, query);
          await waitState(b, (s) => s.scene === 'mainmenu', 10000, 'main menu');
          await sleep(1500);
          await tap(b, 270, 520);
          await waitState(b, (s) => s.scene === 'game' && s.state === 0, 10000, 'map');
        }
        result = await playLevel1(b);
        measured.attempts = attempt;
        if (result.storedStars1 > 0) break;
      }
      if (result.storedStars1 < 1) throw new Error(`the level was not won: ${JSON.stringify(result)}`);
      measured.stars = result.storedStars1;
      // The game calls them stored once the browser has confirmed the write: the reload below
      // follows at once.
      await waitState(b, (s) => s.stored, 10000, 'the stars stored');
    });
    await check('a save is stored once the browser confirms it, and a reload at once keeps it', async () => {
      const before = (await state(b)).probeSaves;
      if (await b.evaluate("Module.ccall('bg_web_probe_save', 'number', [], [])"))
        throw new Error('the save was called stored before the browser could confirm it');
      await waitState(b, (s) => s.stored, 10000, 'the save stored');
      await navigate(b, query);
      const s = await waitState(b, (x) => x.scene !== '', 5000, 'start');
      if (s.probeSaves !== before + 1) throw new Error(`saves after reload: ${s.probeSaves}, before ${before} and one more`);
    });
    measured.memoryMiB = await b.evaluate('Math.round(Module.HEAPU8 ? Module.HEAPU8.length / 1048576 : (wasmMemory ? wasmMemory.buffer.byteLength / 1048576 : -1))').catch(() => -1);
    measured.restFrames = await measureAtRest(b);
    await check('the stars are still there after a reload of the page', async () => {
      measured.reloadFirstFrameMs = await navigate(b, query);
      const s = await waitState(b, (x) => x.scene !== '', 5000, 'start');
      if (s.storedStars1 !== measured.stars) throw new Error(`stars after reload: ${s.storedStars1}, before ${measured.stars}`);
    });
  } finally {
    await b.close();
  }
  b = await open('player', query);
  try {
    await check('the stars are still there after the browser is closed and started again', async () => {
      const s = await waitState(b, (x) => x.scene !== '', 5000, 'start');
      if (s.storedStars1 !== measured.stars) throw new Error(`stars after restart: ${s.storedStars1}, before ${measured.stars}`);
    });
  } finally {
    await b.close();
  }
}

// From the map: the stone of level 1, the play window's Play, then the hint's moves as drags
// until the level ends. The state at the end.
async function playLevel1(b) {
  await sleep(2500);
  const stone = JSON.parse(await b.evaluate("Module.ccall('bg_web_probe_point', 'string', ['string'], ['LevelsMap/Levels/Level1'])"));
  if (!stone) throw new Error('no stone of level 1 on the map');
  await tap(b, stone.x, stone.y);
  await sleep(1500);
  await tap(b, 270, 716);  // the play window's Play
  await waitState(b, (s) => s.ready, 15000, 'the first move');
  await b.evaluate("Module.ccall('bg_web_reset_frame_stats', null, [], [])");
  for (let moves = 0; moves < 80; ++moves) {
    const s = await waitState(b, (x) => x.ready || x.state !== kPlaying, 30000, 'the board settling');
    if (s.state !== kPlaying) break;
    const move = JSON.parse(await b.evaluate("Module.ccall('bg_web_probe_move', 'string', [], [])"));
    if (!move) {
      await sleep(100);
      continue;
    }
    await drag(b, move.from, move.to);
    await sleep(300);
  }
  measured.playStats = await b.evaluate("Module.ccall('bg_web_frame_stats', 'string', [], [])");
  return waitState(b, (s) => s.storedStars1 > 0 || s.state === 4, 60000, 'the result');
}

async function measureAtRest(b) {
  await b.evaluate("Module.ccall('bg_web_reset_frame_stats', null, [], [])");
  await sleep(3000);
  return b.evaluate("Module.ccall('bg_web_frame_stats', 'string', [], [])");
}

// The same seeded run in the page (a fixed frame length, held after its last frame) and in the
// headless build: the same rasteriser drawing the same state must give the same pixels.
async function sameFrames() {
  const screens = [
    { name: 'consent', query: '', args: [], frames: 60 },
    // One pixel of the moves count's outline comes out of the glyph rasteriser a step apart
    // (FreeType as the system builds it and as the page's build does); nothing else may differ.
    { name: 'level 1', query: '&level=1', args: ['--level', '1'], frames: 180, tolerated: 1 },
    { name: 'level 7', query: '&level=7', args: ['--level', '7'], frames: 150 },
    // In play for a while: the first-move hand, the board's idle effects.
    { name: 'level 12 after 10 s', query: '&level=12', args: ['--level', '12'], frames: 600 },
  ];
  for (const s of screens) {
    await check(`the page's frame is the headless build's: ${s.name}`, async () => {
      const dir = fs.mkdtempSync(path.join(workDir, 'frame-'));
      const png = path.join(dir, 'headless.png');
      execFileSync(gameBin, ['--headless', '--seed', '7', '--network', 'off', '--language', 'English', '--prefs',
        path.join(dir, 'prefs.db'), '--seconds', String(s.frames / 60), '--screenshot', png, ...s.args], { stdio: 'inherit', timeout: 60000 });
      const b = await open(path.join(path.basename(dir), 'profile'), `?seed=7&network=off&language=English${s.query}&frames=${s.frames}`);
      try {
        await b.waitFor('Module.bgFramesDone', 60000, 'the frames');
        const data = fs.readFileSync(png).toString('base64');
        const diff = await b.evaluate(`(async () => {
          const img = new Image();
          img.src = 'data:image/png;base64,${data}';
          await img.decode();
          const c = document.createElement('canvas');
          c.width = img.width; c.height = img.height;
          const x = c.getContext('2d');
          x.drawImage(img, 0, 0);
          const want = x.getImageData(0, 0, c.width, c.height).data;
          const got = document.getElementById('canvas').getContext('2d').getImageData(0, 0, 540, 960).data;
          if (want.length !== got.length) return { size: [img.width, img.height] };
          let n = 0, first = -1, most = 0;
          for (let i = 0; i < got.length; i += 4) {
            const d = Math.max(Math.abs(got[i] - want[i]), Math.abs(got[i + 1] - want[i + 1]), Math.abs(got[i + 2] - want[i + 2]));
            if (d) { if (first < 0) first = i / 4; ++n; most = Math.max(most, d); }
          }
          const at = 4 * Math.max(first, 0);
          return { n, first, most, got: Array.from(got.slice(at, at + 3)), want: Array.from(want.slice(at, at + 3)) };
        })()`);
        if (diff.size) throw new Error(`the headless frame is ${diff.size.join(' x ')}`);
        measured[`differingPixels ${s.name}`] = diff.n;
        if (diff.n > (s.tolerated || 0) || diff.most > 1) {
          // The page's frame itself, beside the headless one, to be compared at leisure.
          const shot = await b.evaluate("document.getElementById('canvas').toDataURL('image/png').split(',')[1]");
          fs.writeFileSync(path.join(dir, 'page.png'), Buffer.from(shot, 'base64'));
          throw new Error(`${diff.n} pixels differ (by up to ${diff.most}), the first at (${diff.first % 540}, ${Math.floor(diff.first / 540)}): ` +
            `${diff.got.join(',')} in the page, ${diff.want.join(',')} headless`);
        }
      } finally {
        await b.close();
      }
    });
  }
}

(async () => {
  const deadline = setTimeout(() => {
    console.log('FAILED: the browser test did not end within 5 minutes');
    process.exit(1);
  }, 300000);
  try {
    if (!process.env.BG_WEB_ONLY_FRAMES) await playerFlow();
    await sameFrames();
  } catch (e) {
    console.log(`FAILED: ${e.message}`);
    ++failed;
  }
  clearTimeout(deadline);
  if (errors.length) {
    console.log(`FAILED: the page's console had errors:\n  ${errors.join('\n  ')}`);
    ++failed;
  }
  fs.writeFileSync(path.join(workDir, 'measured.json'), JSON.stringify(measured, null, 2));
  console.log(JSON.stringify(measured, null, 2));
  console.log(`browser: ${passed} passed, ${failed} failed`);
  process.exit(failed ? 1 : 0);
})();
