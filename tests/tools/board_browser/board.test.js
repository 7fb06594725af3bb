// The browser board in a real headless Chromium against the real engine: a game played by
// clicking, refused clicks, take-backs, analysis, saving and loading, a second tab, a phone-sized
// screen, what the page offers players (player_tests.js), and the engine dying under the page. Figures (page load, delay from an engine line to
// the screen, server memory) are printed at the end.
//
//   TARVIN_BUILD_DIR   folder holding tarvin-board and pbrain-tarvin (default: build/ at the top)
//   CHROMIUM           the browser (default /usr/bin/chromium)
//   TARVIN_SCREENSHOT  when set, a PNG of a middle-game analysis is written there

import { after, before, describe, it } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

import * as shared from './page_helpers.js';
import { playerTests } from './player_tests.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const buildDir = path.resolve(process.env.TARVIN_BUILD_DIR || path.join(here, '../../../build'));
const workDir = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvin-board-test-'));
const downloads = path.join(workDir, 'downloads');
const Wait = { timeout: 30000, polling: 50 };

let server;
let baseUrl;
let browser;
let page;
const figures = {};

// ---------------------------------------------------------------------------------------------
// Helpers

function startServer() {
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(buildDir, 'tarvin-board'),
      ['--port', '0', '--engine', path.join(buildDir, 'pbrain-tarvin')],
      { cwd: workDir, stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    child.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      if (m) resolve({ child, url: `http://127.0.0.1:${m[1]}/` });
    });
    child.on('exit', (code) => reject(new Error(`tarvin-board ended with ${code}: ${out}`)));
  });
}

// Resident memory of a process in KiB.
function rssKiB(pid) {
  const status = fs.readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+)/.exec(status)[1]);
}

// The engine: the server's child process.
function enginePid() {
  for (const task of fs.readdirSync(`/proc/${server.pid}/task`)) {
    const children = fs.readFileSync(`/proc/${server.pid}/task/${task}/children`, 'utf8').trim();
    if (children) return Number(children.split(' ')[0]);
  }
  return null;
}

const stones = (p = page) => shared.stones(p);
const status = (p = page) => shared.status(p);
const waitForStones = (count, p = page) => shared.waitForStones(p, count);
const waitForStatus = (text, p = page) => shared.waitForStatus(p, text);
const clickPoint = (x, y, p = page) => shared.clickPoint(p, x, y);
const blackMove = (size = 15) => shared.blackMove(page, size);

async function message() {
  return page.$eval('#message', (e) => e.textContent);
}

function percentile(values, q) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
}

// ---------------------------------------------------------------------------------------------

before(async () => {
  fs.mkdirSync(downloads);
  const started = await startServer();
  server = started.child;
  baseUrl = started.url;
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    // Every page stays live even when another one is in front.
    args: ['--no-sandbox', '--disable-gpu', '--disable-dev-shm-usage', '--disable-background-timer-throttling',
      '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'],
  });
  page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 860 });
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
});

after(async () => {
  if (browser) await browser.close();
  if (server) {
    figures.serverRssEndKiB = rssKiB(server.pid);
    server.kill('SIGTERM');
    await new Promise((resolve) => server.once('exit', resolve));
  }
  fs.rmSync(workDir, { recursive: true, force: true });
  console.log(`figures ${JSON.stringify(figures)}`);
});

describe('tarvin-board in Chromium', () => {
  it('opens a 15 x 15 game with the engine playing white', async () => {
    const started = Date.now();
    await page.goto(baseUrl, { waitUntil: 'load' });
    await page.waitForFunction(() => window.tarvinBoard && window.tarvinBoard.firstStateMs !== null, Wait);
    figures.pageLoadMs = await page.evaluate(() => Math.round(performance.getEntriesByType('navigation')[0].loadEventEnd));
    figures.firstStateMs = await page.evaluate(() => Math.round(window.tarvinBoard.firstStateMs));
    figures.openWallMs = Date.now() - started;
    figures.serverRssStartKiB = rssKiB(server.pid);
    assert.equal(await page.$$eval('.point', (els) => els.length), 225);
    assert.equal(await page.$eval('#engine-side', (e) => e.value), 'white');
    assert.equal(await page.$eval('#turn-time', (e) => e.value), '1000');
    assert.equal(await status(), 'idle');
    assert.equal((await stones()).length, 0);
    assert.equal(await page.$eval('#banner', (e) => e.hidden), true);
  });

  it('plays a game by clicking until ten stones are on the board', async () => {
    while ((await stones()).length < 10) {
      const before = (await stones()).length;
      const [x, y] = await blackMove();
      await clickPoint(x, y);
      await waitForStones(before + 2);  // the click, then the engine's answer
      await waitForStatus('idle');
      assert.equal(await page.$eval('#result', (e) => e.textContent), 'Black to move.');
    }
    const all = await stones();
    assert.equal(all.length, 10);
    assert.equal(all.filter((s) => s.startsWith('black')).length, 5);
    // The last move is marked, and the graph has scores from the engine's play.
    assert.equal(await page.$$eval('.last-move', (els) => els.length), 1);
    assert.ok(await page.$$eval('#graph .score-dot', (els) => els.length) >= 3);
  });

  it('refuses a click on an occupied point and keeps the position', async () => {
    const before = await stones();
    const [, point] = before[0].split(':');
    const [x, y] = point.split(',').map(Number);
    await clickPoint(x, y);
    await page.waitForFunction(() => document.getElementById('message').textContent !== '', Wait);
    assert.equal(await message(), `point ${x},${y} is already taken`);
    assert.deepEqual(await stones(), before);
    assert.equal(await status(), 'idle');
  });

  it('takes back two moves', async () => {
    const before = await stones();
    await page.click('#take-back');
    await waitForStones(9);
    await page.click('#take-back');
    await waitForStones(8);
    assert.deepEqual(await stones(), before.slice(0, 8));
    assert.equal(await status(), 'idle');  // black to move; the engine waits for the player
  });

  it('steps through the game with the arrow keys', async () => {
    await page.focus('#step-back');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await waitForStones(6);
    assert.equal(await page.$eval('#ply-counter', (e) => e.textContent), '6 / 8');
    await page.keyboard.press('End');
    await waitForStones(8);
  });

  it('analyses the position live, with at least two scored lines that update', async () => {
    await page.click('#analyse');
    await waitForStatus('analysing');
    await page.waitForFunction(() => {
      const items = [...document.querySelectorAll('#lines li')];
      return items.length >= 2 && items.every((li) => /^(\+|-)?\d+|^win|^loss/.test(li.querySelector('.score').textContent));
    }, Wait);
    // The lines update as the search deepens (or until it finds the game decided and ends).
    const seen = await page.evaluate(() => [document.querySelector('#lines li .depth').textContent,
      window.tarvinBoard.infoDelays.length]);
    await page.waitForFunction(([depth, count]) => document.querySelector('#lines li .depth').textContent !== depth &&
      window.tarvinBoard.infoDelays.length >= count + 2, Wait, seen);
    // No clock: the analysis runs past the one-second turn time of the game, until the game is
    // seen decided or it is switched off.
    await page.waitForFunction(() => /, ([2-9]|\d\d+)\.\d s$/.test(document.getElementById('search-figures').textContent) ||
      /win|loss/.test(document.querySelector('#lines li .score').textContent), Wait);
    assert.ok(await page.$$eval('.pv-marker', (els) => els.length) >= 2);
    assert.match(await page.$eval('#search-figures', (e) => e.textContent), /^depth \d+-\d+, .*nodes\/s/);
    assert.match(await page.$eval('#scorebar-text', (e) => e.textContent), /^Black to move: /);

    // Stepping back restarts the analysis on the shown position.
    await page.click('#step-back');
    await waitForStones(7);
    await page.waitForFunction(() => document.querySelectorAll('#lines li').length >= 2 &&
      /^White to move/.test(document.getElementById('scorebar-text').textContent), Wait);
    assert.equal(await status(), 'analysing');
    await page.click('#step-last');
    await waitForStones(8);

    const delays = await page.evaluate(() => window.tarvinBoard.infoDelays);
    assert.ok(delays.length >= 10);
    figures.infoLines = delays.length;
    figures.infoDelayMedianMs = percentile(delays, 0.5);
    figures.infoDelayP95Ms = percentile(delays, 0.95);
    figures.infoDelayMaxMs = Math.max(...delays);
    figures.serverRssAnalysingKiB = rssKiB(server.pid);

    await page.click('#analyse');
    await waitForStatus('idle');
  });

  it('saves the game as a download and loads it back with the file picker', async () => {
    const saved = await stones();
    await page.click('#save-game');
    let file;
    for (const deadline = Date.now() + 10000; !file && Date.now() < deadline;) {
      file = fs.readdirSync(downloads).find((name) => name.endsWith('.txt'));
      if (!file) await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.ok(file, 'no download appeared');
    const text = fs.readFileSync(path.join(downloads, file), 'utf8');
    assert.match(text, /^# tarvin-board\nsize 15,15\nblack player\nwhite Tarvin\nopening 0\nmoves 8\n/);

    await page.select('#engine-side', 'none');
    await page.click('#new-game');
    await waitForStones(0);
    const input = await page.$('#load-file');
    await input.uploadFile(path.join(downloads, file));
    await waitForStones(8);
    assert.deepEqual(await stones(), saved);

    // A file that is no game record is refused and the game stays.
    const bad = path.join(workDir, 'not-a-record.txt');
    fs.writeFileSync(bad, 'hello\n');
    await input.uploadFile(bad);
    await page.waitForFunction(() => /^Move 1: 'hello' is not a point/.test(document.getElementById('message').textContent), Wait);
    assert.deepEqual(await stones(), saved);
  });

  it('shows a second tab the same game read-only', async () => {
    const second = await browser.newPage();
    await second.goto(baseUrl, { waitUntil: 'load' });
    await second.waitForFunction(() => !document.getElementById('banner').hidden, Wait);
    await waitForStones(8, second);
    assert.deepEqual(await stones(second), await stones());
    assert.equal(await second.$eval('#new-game', (e) => e.disabled), true);
    // A move in the driving tab shows in the other one.
    await page.bringToFront();
    await page.click('#engine-move');
    await waitForStones(9, second);
    await waitForStatus('idle');
    await second.close();
  });

  it('reads well on a phone-sized screen', async () => {
    const phone = await browser.newPage();
    await phone.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await phone.goto(baseUrl, { waitUntil: 'load' });
    await waitForStones(9, phone);
    const layout = await phone.evaluate(() => ({
      scroll: document.documentElement.scrollWidth,
      board: document.getElementById('board').getBoundingClientRect().width,
    }));
    assert.ok(layout.scroll <= 390, `page is ${layout.scroll} px wide`);
    assert.ok(layout.board >= 350, `board is ${layout.board} px wide`);
    await phone.close();
    await page.bringToFront();
  });

  playerTests({
    page: () => page,
    url: () => baseUrl,
    downloads,
    ready: async (p) => {
      await p.waitForFunction(() => window.tarvinBoard && window.tarvinBoard.firstStateMs !== null &&
        !document.body.classList.contains('read-only'), Wait);
      await waitForStatus('idle', p);
    },
  });

  it('says when the engine dies and restarts it with the current position', async () => {
    const before = await stones();
    const dead = enginePid();
    assert.ok(dead);
    process.kill(dead, 'SIGKILL');
    await page.waitForFunction(() => /restarted with the current position/.test(document.getElementById('notices').textContent), Wait);
    // The new engine knows the game: asked for a move, it answers on a free point.
    await page.click('#engine-move');
    await waitForStones(before.length + 1);
    await waitForStatus('idle');
    assert.deepEqual((await stones()).slice(0, before.length), before);
    assert.notEqual(enginePid(), dead);
  });

  it('keeps a screenshot of a middle-game analysis when asked', { skip: !process.env.TARVIN_SCREENSHOT }, async () => {
    await (await page.$('#load-file')).uploadFile(path.join(here, 'middle_game.txt'));
    await waitForStones(24);
    await page.select('#analysis-lines', '3');
    await page.click('#analyse');
    await page.waitForFunction(() => document.querySelectorAll('#lines li').length >= 3 &&
      Number(document.querySelector('#lines li .depth').textContent.slice(1)) >= 14, { timeout: 120000, polling: 100 });
    await page.evaluate(() => document.getElementById('notices').replaceChildren());  // the engine kill above
    await page.screenshot({ path: process.env.TARVIN_SCREENSHOT });
    figures.screenshotLines = await page.$$eval('#lines li', (els) => els.map((e) => e.textContent));
    figures.screenshotFigures = await page.$eval('#search-figures', (e) => e.textContent);
    await page.click('#analyse');
    await waitForStatus('idle');
  });
});
