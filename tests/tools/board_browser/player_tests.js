// What the page offers Caro players, tried alike on tarvin-board's page and on the static site:
// a phone's screen and taps, links that open a position, .psq files and pasted move lists, the
// Vietnamese page, and the playing levels. Each suite calls playerTests inside its describe,
// with the page that drives the board.
//
//   TARVIN_PHONE_SCREENSHOT  when set, a PNG of the page in Vietnamese on a phone is written there

import { it } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';

import { stones, waitForStatus, waitForStones } from './page_helpers.js';

const Wait = { timeout: 30000, polling: 20 };
const Desktop = { width: 1280, height: 860 };

async function message(page) {
  return page.$eval('#message', (e) => e.textContent);
}

async function waitForMessage(page, pattern) {
  await page.waitForFunction((source) => new RegExp(source).test(document.getElementById('message').textContent),
    Wait, pattern.source);
}

// A file that appeared in the downloads folder with the given ending, not one of `seen`.
async function newDownload(downloads, ending, seen) {
  for (const deadline = Date.now() + 10000; Date.now() < deadline;) {
    const file = fs.readdirSync(downloads).find((name) => name.endsWith(ending) && !seen.includes(name));
    if (file) return path.join(downloads, file);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error(`no ${ending} download appeared`);
}

// The layout at a phone's size: how wide the page is, the board's width and where the controls are.
async function phoneLayout(page) {
  return page.evaluate(() => {
    const board = document.getElementById('board').getBoundingClientRect();
    const controls = document.getElementById('side').getBoundingClientRect();
    return {
      pageWidth: document.documentElement.scrollWidth,
      boardWidth: board.width,
      boardBottom: board.bottom,
      controlsTop: controls.top,
    };
  });
}

// Puts the engine aside and opens an empty 15 x 15 board.
async function freshBoard(page) {
  await page.select('#engine-side', 'none');
  await page.select('#size-width', '15');
  await page.select('#size-height', '15');
  await page.click('#new-game');
  await waitForStones(page, 0);
}

// options: page() gives the page that drives the board, ready(page) waits until it can play after
// a load, downloads is the browser's download folder, url() the page's address.
export function playerTests({ page: current, ready, downloads, url }) {
  it('fits a phone: the board fills the width, nothing scrolls sideways, and a tap plays', async () => {
    const page = current();
    // Puppeteer loads the page again itself when the viewport turns into a phone's or back.
    for (const [width, height] of [[390, 844], [360, 740]]) {
      await page.setViewport({ width, height, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      await ready(page);
      const layout = await phoneLayout(page);
      assert.ok(layout.pageWidth <= width, `at ${width} px the page is ${layout.pageWidth} px wide`);
      assert.ok(layout.boardWidth >= width * 0.95, `at ${width} px the board is ${layout.boardWidth} px wide`);
      assert.ok(layout.controlsTop >= layout.boardBottom, 'the controls are not below the board');
    }
    await freshBoard(page);
    await page.tap('.point[data-x="7"][data-y="7"]');
    await waitForStones(page, 1);

    // With confirmation on, the first tap only shows the stone; a second tap on it plays it.
    await page.tap('#confirm-tap');
    await page.tap('.point[data-x="8"][data-y="8"]');
    await page.waitForSelector('.pending-stone', Wait);
    assert.equal((await stones(page)).length, 1);
    await page.tap('.point[data-x="8"][data-y="8"]');
    await waitForStones(page, 2);
    assert.equal(await page.$('.pending-stone'), null);
    await page.tap('#confirm-tap');

    if (process.env.TARVIN_PHONE_SCREENSHOT) {
      await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
      await page.select('#language', 'vi');
      await page.screenshot({ path: process.env.TARVIN_PHONE_SCREENSHOT });
      await page.select('#language', 'en');
    }
    await page.setViewport(Desktop);
    await ready(page);
  });

  it('opens the position of a #moves= link, and offers the link of the game on screen', async () => {
    const page = current();
    await page.goto(`${url()}#moves=H8,I9,J10`, { waitUntil: 'load' });
    await ready(page);
    await waitForStones(page, 3);
    assert.deepEqual(await stones(page), ['black:7,7', 'white:8,8', 'black:9,9']);
    await page.click('#share-link');
    await page.waitForFunction(() => !document.getElementById('share-url').hidden, Wait);
    assert.equal(await page.$eval('#share-url', (e) => e.value), `${url()}#moves=H8,I9,J10`);

    // A link of another size, and a link naming a taken point, which is refused.
    await page.goto(`${url()}#moves=A1,E5&size=9x9`, { waitUntil: 'load' });
    await waitForStones(page, 2);
    assert.equal(await page.$$eval('.point', (els) => els.length), 81);
    await page.goto(`${url()}#moves=A1,A1`, { waitUntil: 'load' });
    await waitForMessage(page, /^Move 2: A1 is already taken\.$/);
    assert.deepEqual(await stones(page), ['black:0,0', 'white:4,4']);
    await page.goto(url(), { waitUntil: 'load' });
    await ready(page);
  });

  it('writes the game as a .psq file and reads it back to the same game', async () => {
    const page = current();
    await freshBoard(page);
    await page.type('#paste-moves', 'h8 i9 j10 h9 h10 g9');
    await page.click('#open-moves');
    await waitForStones(page, 6);
    const game = await stones(page);
    const seen = fs.readdirSync(downloads);
    await page.click('#save-psq');
    const file = await newDownload(downloads, '.psq', seen);
    assert.match(fs.readFileSync(file, 'utf8'), /^Piskvorky 15x15, .*\r\n8,8,0\r\n9,9,0\r\n10,10,0\r\n/);

    await freshBoard(page);
    await (await page.$('#load-file')).uploadFile(file);
    await waitForStones(page, 6);
    assert.deepEqual(await stones(page), game);
  });

  it('refuses a bad move list, naming the first thing wrong, and keeps the game', async () => {
    const page = current();
    const game = await stones(page);
    const cases = [
      ['h8 i9 h8', 'top', /^Move 3: H8 is already taken\.$/],
      ['h8i9 zz9', 'top', /^Move 3: 'zz9' is not a point such as h8\.$/],
      ['h8 p4', 'top', /^Move 2: P4 is off the 15 × 15 board\.$/],
      ['  ', 'top', /^There are no moves to read\.$/],
    ];
    for (const [text, rows, refusal] of cases) {
      await page.$eval('#paste-moves', (e, value) => { e.value = value; }, text);
      await page.select('#paste-rows', rows);
      await page.click('#open-moves');
      await waitForMessage(page, refusal);
      assert.deepEqual(await stones(page), game, text);
    }
    // Rows counted from the bottom: h8 is the centre either way, i9 and j10 go up.
    await page.$eval('#paste-moves', (e) => { e.value = 'h8i9j10'; });
    await page.select('#paste-rows', 'bottom');
    await page.click('#open-moves');
    await waitForStones(page, 3);
    assert.deepEqual(await stones(page), ['black:7,7', 'white:8,6', 'black:9,5']);
    await page.select('#paste-rows', 'top');
  });

  it('plays the chosen rule from the next game on: six in a row win under freestyle, not under Caro', async () => {
    const page = current();
    // Black's last stone, k8, joins h8 i8 j8 and l8 m8 into six in a row.
    const overline = 'h8 a1 i8 a3 j8 a5 l8 a7 m8 a9 k8';
    const open = async (rule) => {
      await page.select('#rule-choice', rule);
      await freshBoard(page);
      await page.$eval('#paste-moves', (e, value) => { e.value = value; }, overline);
      await page.click('#open-moves');
      await waitForStones(page, 11);
    };
    await open('freestyle');
    await page.waitForFunction(() => document.getElementById('result').textContent.startsWith('Black wins'), Wait);
    assert.match(await page.$eval('#rule', (e) => e.textContent), /^Freestyle:/);
    // The choice is kept for the next visit.
    await page.reload({ waitUntil: 'load' });
    await ready(page);
    assert.equal(await page.$eval('#rule-choice', (e) => e.value), 'freestyle');
    await open('caro');
    await page.waitForFunction(() => document.getElementById('result').textContent === 'White to move.', Wait);
    assert.match(await page.$eval('#rule', (e) => e.textContent), /^Caro:/);
  });

  it('speaks Vietnamese: every visible text changes and no English is left', async () => {
    const page = current();
    await page.select('#language', 'vi');
    // The visible texts: the page's words, every choice in its menus and the hints in its fields.
    const found = await page.evaluate(async () => {
      const { Texts } = await import('./texts.js');
      const shown = [];
      const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
      while (walker.nextNode()) {
        const owner = walker.currentNode.parentElement;
        if (owner.closest('#language') || !owner.checkVisibility()) continue;
        if (walker.currentNode.textContent.trim()) shown.push(walker.currentNode.textContent.trim());
      }
      for (const select of document.querySelectorAll('select:not(#language)')) {
        if (select.checkVisibility()) shown.push(...[...select.options].map((o) => o.textContent));
      }
      for (const field of document.querySelectorAll('[placeholder]')) shown.push(field.placeholder);
      shown.push(document.title);
      // The English table's words that the Vietnamese one does not share.
      const english = [];
      for (const [key, text] of Object.entries(Texts.en)) {
        if (key === 'languageName' || text === Texts.vi[key]) continue;
        for (const piece of text.split(/\{\w+\}/)) {
          const words = piece.replace(/^[^A-Za-z]+|[^A-Za-z]+$/g, '');
          if (words.length >= 4 && !Texts.vi[key].includes(words)) english.push(words);
        }
      }
      // Common English words, as whole words (Vietnamese letters are letters too).
      const common = new Set(['the', 'to', 'of', 'and', 'with', 'move', 'moves', 'game', 'engine', 'black', 'white',
        'board', 'level', 'time', 'lines', 'score', 'idle']);
      const isEnglish = (text) => (text.match(/\p{L}+/gu) || []).some((word) => common.has(word.toLowerCase()));
      return {
        count: shown.length,
        left: shown.filter((text) => isEnglish(text) || english.some((piece) => text.includes(piece))),
        lang: document.documentElement.lang,
      };
    });
    assert.equal(found.lang, 'vi');
    assert.ok(found.count > 40, `only ${found.count} texts seen`);
    assert.deepEqual(found.left, []);
    // The choice is kept for the next visit.
    await page.reload({ waitUntil: 'load' });
    await ready(page);
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'vi');
    await page.select('#language', 'en');
  });

  it('plays at the lowest level within its node limit, and keeps the level for the next visit', async () => {
    const page = current();
    await page.select('#level', '1');
    await page.select('#turn-time', '30000');
    await page.select('#engine-side', 'white');
    await page.click('#new-game');
    await waitForStones(page, 0);
    await page.click('.point[data-x="7"][data-y="7"]');
    const asked = Date.now();
    await waitForStones(page, 2);
    // A few thousand nodes, not the 30 s the clock allows.
    const answeredMs = Date.now() - asked;
    assert.ok(answeredMs < 5000, `the lowest level took ${answeredMs} ms`);
    await waitForStatus(page, 'idle');
    await page.reload({ waitUntil: 'load' });
    await ready(page);
    await page.waitForFunction(() => document.getElementById('level').value === '1', Wait);
    assert.match(await page.$eval('#level-note', (e) => e.textContent), /^Looks a few moves ahead/);
    await page.select('#level', '6');
    await page.select('#turn-time', '1000');
    await freshBoard(page);
    assert.equal(await message(page), '');
  });
}
