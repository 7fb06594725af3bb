// What the board page's browser tests share: reading the stones and the engine's status, clicking
// a point, and the moves black plays in the test games.

const Wait = { timeout: 30000, polling: 20 };

// The stones on the board, as "black:x,y".
export async function stones(page) {
  return page.$$eval('[data-stone]', (els) => els.map((e) => `${e.dataset.stone}:${e.dataset.x},${e.dataset.y}`));
}

export async function status(page) {
  return page.$eval('#engine-status', (e) => e.textContent);
}

export async function waitForStones(page, count) {
  await page.waitForFunction((n) => document.querySelectorAll('[data-stone]').length === n, Wait, count);
}

export async function waitForStatus(page, text) {
  await page.waitForFunction((t) => document.getElementById('engine-status').textContent === t, Wait, text);
}

export async function clickPoint(page, x, y) {
  await page.click(`.point[data-x="${x}"][data-y="${y}"]`);
}

// Black's move for the test game: the point that spoils the white five-point window holding the
// most white stones (so white never gets a five in its first five moves), else the one that
// best builds black's own windows, nearest the centre on ties.
export async function blackMove(page, size = 15) {
  const cells = new Map((await stones(page)).map((s) => { const [c, p] = s.split(':'); return [p, c]; }));
  const at = (x, y) => (x < 0 || y < 0 || x >= size || y >= size ? 'edge' : cells.get(`${x},${y}`));
  let best = null;
  for (let x = 0; x < size; x++) {
    for (let y = 0; y < size; y++) {
      if (at(x, y)) continue;
      let white = 0, black = 0;
      for (const [dx, dy] of [[1, 0], [0, 1], [1, 1], [1, -1]]) {
        for (let start = -4; start <= 0; start++) {
          const window = [0, 1, 2, 3, 4].map((i) => at(x + (start + i) * dx, y + (start + i) * dy));
          if (window.includes('edge')) continue;
          const w = window.filter((c) => c === 'white').length, b = window.filter((c) => c === 'black').length;
          if (b === 0) white = Math.max(white, w);
          if (w === 0) black = Math.max(black, b);
        }
      }
      const centre = Math.abs(x - (size - 1) / 2) + Math.abs(y - (size - 1) / 2);
      const score = (white >= 2 ? white * 10 : 0) + black * 3 - centre * 0.01;
      if (!best || score > best.score) best = { score, x, y };
    }
  }
  return [best.x, best.y];
}
