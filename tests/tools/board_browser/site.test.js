// The static site (build-wasm/site/) in a real headless Chromium: the board page with its game
// logic and the WebAssembly engine running in the browser, served by python3 -m http.server,
// which sends no special headers. The page loads, a game is played by clicking, an analysis
// shows two lines that update, Stop answers with a move at once, a take-back and a save and load
// round trip work, what the page offers players (player_tests.js), and after the first visit the
// page works with the server gone, installable as an app. Figures (time
// until the page is ready, the Stop delays) are printed at the end.
//
//   TARVIN_SITE_DIR    the site (default: build-wasm/site at the top)
//   CHROMIUM           the browser (default /usr/bin/chromium)

import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import { blackMove, clickPoint, stones, waitForStatus, waitForStones } from './page_helpers.js';
import { playerTests } from './player_tests.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const siteDir = path.resolve(process.env.TARVIN_SITE_DIR || path.join(here, '../../../build-wasm/site'));
const workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvin-site-test-'));
const downloads = path.join(workDir, 'downloads');
const Wait = { timeout: 30000, polling: 20 };
// Stop must bring the engine's move this fast.
const StopLimitMs = 300;

let server;
let baseUrl;
let browser;
let page;
const figures = {};

function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1', '--directory', siteDir],
      { stdio: ['ignore', 'pipe', 'ignore'] });
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /port (\d+)/.exec(out);
      if (m) resolve({ child, url: `http://127.0.0.1:${m[1]}/` });
    });
    child.on('exit', (code) => reject(new Error(`the static server ended with ${code}: ${out}`)));
  });
}

// The page is ready to play when the engine has answered (its name shows) and nothing runs. On
// the first visit the page loads itself again under its service worker, so the check is asked
// until it holds, whatever page is there.
async function waitForReady(on = page) {
  for (const deadline = Date.now() + Wait.timeout; ;) {
    const ready = await on.evaluate(() => /Tarvin/.test(document.getElementById('engine-about').textContent) &&
      document.getElementById('engine-status').textContent === 'idle').catch(() => false);
    if (ready) return;
    assert.ok(Date.now() < deadline, 'the page did not get ready');
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// Clicks Stop and returns the milliseconds until the engine's status is idle again: its move
// has come back.
async function stopDelayMs(on = page) {
  return on.evaluate(() => new Promise((resolve) => {
    const status = document.getElementById('engine-status');
    const started = performance.now();
    const watch = new MutationObserver(() => {
      if (status.textContent === 'idle') {
        watch.disconnect();
        resolve(Math.round(performance.now() - started));
      }
    });
    watch.observe(status, { childList: true, characterData: true, subtree: true });
    document.getElementById('stop').click();
  }));
}

before(async () => {
  assert.ok(fs.existsSync(path.join(siteDir, 'index.html')), `no site in ${siteDir}`);
  fs.mkdirSync(downloads);
  const started = await startServer();
  server = started.child;
  baseUrl = started.url;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: path.join(workDir, 'profile'),
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-dev-shm-usage'],
  });
  page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 860 });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
});

after(async () => {
  if (browser) await browser.close();
  if (server && server.exitCode === null) server.kill('SIGTERM');
  fs.rmSync(workDir, { recursive: true, force: true });
  console.log(`figures ${JSON.stringify(figures)}`);
});

describe('the static site in Chromium', () => {
  it('loads, isolates itself and runs the engine in the browser', async () => {
    const started = Date.now();
    await page.goto(baseUrl, { waitUntil: 'load' });
    await waitForReady();
    figures.firstReadyMs = Date.now() - started;
    assert.equal(await page.evaluate(() => self.crossOriginIsolated), true);
    assert.match(await page.$eval('#engine-about', (e) => e.textContent),
      /^Tarvin \S+ \(WebAssembly in this browser, \d threads?\)$/);
    assert.equal(await page.$$eval('.point', (els) => els.length), 225);
    assert.equal((await stones(page)).length, 0);

    // Once the service worker holds the files, a visit is ready at once.
    const again = Date.now();
    await page.reload({ waitUntil: 'load' });
    await waitForReady();
    figures.readyMs = Date.now() - again;
  });

  it('plays a game by clicking until ten stones are on the board', async () => {
    while ((await stones(page)).length < 10) {
      const count = (await stones(page)).length;
      const [x, y] = await blackMove(page);
      await clickPoint(page, x, y);
      await waitForStones(page, count + 2);  // the click, then the engine's answer
      await waitForStatus(page, 'idle');
    }
    const all = await stones(page);
    assert.equal(all.filter((s) => s.startsWith('black')).length, 5);
    assert.ok(await page.$$eval('#graph .score-dot', (els) => els.length) >= 3);
  });

  it('analyses with two lines that update, and Stop ends it with a move at once', async () => {
    await page.click('#analyse');
    await waitForStatus(page, 'analysing');
    await page.waitForFunction(() => document.querySelectorAll('#lines li').length >= 2, Wait);
    const seen = await page.evaluate(() => [...document.querySelectorAll('#lines li')].map((li) => li.textContent));
    await page.waitForFunction((old) => {
      const now = [...document.querySelectorAll('#lines li')].map((li) => li.textContent);
      return now.length >= 2 && now[0] !== old[0] && now[1] !== old[1];
    }, Wait, seen);
    assert.match(await page.$eval('#search-figures', (e) => e.textContent), /^depth \d+-\d+, .*nodes\/s/);
    figures.analysisStopMs = await stopDelayMs();
    assert.ok(figures.analysisStopMs <= StopLimitMs, `Stop took ${figures.analysisStopMs} ms`);
    assert.equal(await page.$eval('#analyse', (e) => e.checked), false);

    // The engine thinking on its move with 30 s to spend: Stop makes it play now.
    await page.select('#turn-time', '30000');
    const count = (await stones(page)).length;
    await page.click('#engine-move');
    await waitForStatus(page, 'thinking');
    await page.waitForFunction(() => document.querySelectorAll('#lines li').length >= 1, Wait);
    figures.moveStopMs = await stopDelayMs();
    assert.ok(figures.moveStopMs <= StopLimitMs, `Stop took ${figures.moveStopMs} ms`);
    await waitForStones(page, count + 1);
    await page.select('#turn-time', '1000');
  });

  it('takes back a move, and saves the game and loads it back', async () => {
    await waitForStatus(page, 'idle');  // the stopped move's engine has settled
    const before = await stones(page);
    await page.click('#take-back');
    await waitForStones(page, before.length - 1);
    assert.deepEqual(await stones(page), before.slice(0, -1));

    const saved = await stones(page);
    await page.click('#save-game');
    let file;
    for (const deadline = Date.now() + 10000; !file && Date.now() < deadline;) {
      file = fs.readdirSync(downloads).find((name) => name.endsWith('.txt'));
      if (!file) await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.ok(file, 'no download appeared');
    assert.match(fs.readFileSync(path.join(downloads, file), 'utf8'), new RegExp(`^# tarvin-board\nsize 15,15\n[^]*moves ${saved.length}\n`));

    await page.select('#engine-side', 'none');
    await page.click('#new-game');
    await waitForStones(page, 0);
    await (await page.$('#load-file')).uploadFile(path.join(downloads, file));
    await waitForStones(page, saved.length);
    assert.deepEqual(await stones(page), saved);
  });

  playerTests({ page: () => page, url: () => baseUrl, downloads, ready: (p) => waitForReady(p) });

  it('runs the engine without threads where the page cannot share memory', async () => {
    // Served past its service worker, the page cannot be cross-origin isolated.
    const plain = await browser.newPage();
    await plain.setBypassServiceWorker(true);
    await plain.goto(baseUrl, { waitUntil: 'load' });
    await waitForReady(plain);
    assert.equal(await plain.evaluate(() => self.crossOriginIsolated), false);
    assert.match(await plain.$eval('#engine-about', (e) => e.textContent),
      /^Tarvin \S+ \(WebAssembly in this browser, 1 thread, without shared memory\)$/);

    while ((await stones(plain)).length < 4) {
      const count = (await stones(plain)).length;
      const [x, y] = await blackMove(plain);
      await clickPoint(plain, x, y);
      await waitForStones(plain, count + 2);
      await waitForStatus(plain, 'idle');
    }

    // Stop cannot reach a search on the engine's one thread: the page ends that engine, plays the
    // move it last named best, and goes on with a fresh one.
    await plain.click('#analyse');
    await waitForStatus(plain, 'analysing');
    await plain.waitForFunction(() => document.querySelectorAll('#lines li').length >= 2, Wait);
    figures.threadlessStopMs = await stopDelayMs(plain);
    assert.ok(figures.threadlessStopMs <= StopLimitMs, `Stop took ${figures.threadlessStopMs} ms`);
    await plain.select('#turn-time', '30000');
    let count = (await stones(plain)).length;
    await plain.click('#engine-move');
    await waitForStatus(plain, 'thinking');
    await plain.waitForFunction(() => document.querySelectorAll('#lines li').length >= 1, Wait);
    assert.ok(await stopDelayMs(plain) <= StopLimitMs);
    await waitForStones(plain, count + 1);
    // The fresh engine plays on.
    await plain.select('#turn-time', '1000');
    count = (await stones(plain)).length;
    await plain.click('#engine-move');
    await waitForStones(plain, count + 1);
    await waitForStatus(plain, 'idle');
    await plain.close();
  });

  it('works offline once it has been visited', async () => {
    server.kill('SIGTERM');
    await new Promise((resolve) => server.once('exit', resolve));
    await page.reload({ waitUntil: 'load' });
    await waitForReady();
    await page.select('#engine-side', 'white');
    const count = (await stones(page)).length;
    await page.click('#engine-move');
    await waitForStones(page, count + 1);

    // What a phone installs the site from is there offline too: the manifest and its icons.
    const app = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector('link[rel=manifest]').href)).json();
      const icons = await Promise.all(manifest.icons.map(async (icon) => `${icon.sizes}:${(await fetch(icon.src)).ok}`));
      return { display: manifest.display, start: manifest.start_url, icons };
    });
    assert.deepEqual(app, { display: 'standalone', start: './', icons: ['192x192:true', '512x512:true', 'any:true'] });
  });
});
