// Games as text other programs and people use: the page's link (#moves=H8,I9,J10), Piskvork's
// .psq files, and plain move lists as players paste them (h8 i9 j10, h8i9j10, rows counted from
// the top as on this board or from the bottom). Reading, under a rule (caro, standard or
// freestyle: the page's rule select), gives {width, height, moves} with points
// as [x, y] (x from the left edge, y from the top edge, from 0), or {error: {key, fields}} that
// names the first thing wrong, in the words of texts.js.

import { pointName } from './notation.js';

export const MinSide = 5;
export const MaxSide = 20;

const Letters = 'abcdefghijklmnopqrst';

function refuse(key, fields = {}) {
  return { error: { key, fields } };
}

// Checks the moves in order: each on the board, on a free point, and none after a five.
function checkMoves(moves, width, height, names, rule) {
  const taken = new Map();
  for (let i = 0; i < moves.length; i++) {
    const [x, y] = moves[i];
    const point = names[i];
    if (x < 0 || y < 0 || x >= width || y >= height) return refuse('badOffBoard', { n: i + 1, point, width, height });
    const key = `${x},${y}`;
    if (taken.has(key)) return refuse('badTaken', { n: i + 1, point });
    if (i > 0 && wins(taken, moves[i - 1], (i - 1) % 2, rule)) return refuse('badAfterFive', { n: i + 1, point });
    taken.set(key, i % 2);
  }
  return { width, height, moves };
}

// Whether the stone just placed at `last` (colour 0 black, 1 white) made a five that counts under
// the rule: under freestyle five or more in a row; under standard exactly five, not six or more;
// under Caro exactly five, and not blocked at both ends.
function wins(taken, [x, y], colour, rule) {
  for (const [dx, dy] of [[1, 0], [0, 1], [1, 1], [1, -1]]) {
    let before = 1;
    while (taken.get(`${x - before * dx},${y - before * dy}`) === colour) before++;
    let after = 1;
    while (taken.get(`${x + after * dx},${y + after * dy}`) === colour) after++;
    const length = before + after - 1;
    if (length < 5 || (length > 5 && rule !== 'freestyle')) continue;
    if (rule !== 'caro') return true;
    const endA = taken.get(`${x - before * dx},${y - before * dy}`);
    const endB = taken.get(`${x + after * dx},${y + after * dy}`);
    if (endA === 1 - colour && endB === 1 - colour) continue;
    return true;
  }
  return false;
}

// A move list: points as a letter and a row number, with or without spaces, commas or move
// numbers ("1. h8 2. i9") between them. fromBottom: row 1 is the bottom edge.
export function readMoveList(text, width, height, fromBottom = false, rule = 'caro') {
  const moves = [];
  const names = [];
  let i = 0;
  const s = text.trim();
  while (i < s.length) {
    const rest = s.slice(i);
    const gap = /^[\s,;]+/.exec(rest) || /^\d+\.\s*/.exec(rest);
    if (gap) {
      i += gap[0].length;
      continue;
    }
    const point = /^([a-zA-Z])(\d{1,2})/.exec(rest);
    const n = moves.length + 1;
    if (!point) return refuse('badPoint', { n, text: rest.split(/[\s,;]/)[0].slice(0, 12) });
    let column = Letters.indexOf(point[1].toLowerCase());
    let row = Number(point[2]);
    // Two digits that make no row of this board may be a one-digit row and the next move's
    // number; h1 and 0 never are, so only a row past the board gives the digit back.
    let used = point[0].length;
    if (point[2].length === 2 && row > height && Number(point[2][0]) >= 1) {
      row = Number(point[2][0]);
      used -= 1;
    }
    if (column < 0) column = width;  // past t: off every board
    const y = fromBottom ? height - row : row - 1;
    moves.push([column, y]);
    names.push(point[0].slice(0, used).toUpperCase());
    i += used;
  }
  if (moves.length === 0) return refuse('badNothing');
  return checkMoves(moves, width, height, names, rule);
}

// The page's own notation for a link: "H8,I9,J10" (row 1 at the top).
export function linkMoves(moves) {
  return moves.map(pointName).join(',');
}

// The link fragment of a game: "#moves=H8,I9,J10", with "&size=WxH" when the board is not 15 x 15.
export function linkFragment(width, height, moves) {
  const size = width === 15 && height === 15 ? '' : `&size=${width}x${height}`;
  return `#moves=${linkMoves(moves)}${size}`;
}

// Reads a link fragment; null when it holds no game.
export function readLinkFragment(fragment, rule = 'caro') {
  const fields = new URLSearchParams(fragment.replace(/^#/, ''));
  if (!fields.has('moves')) return null;
  let width = 15;
  let height = 15;
  if (fields.has('size')) {
    const text = fields.get('size');
    const m = /^(\d+)(?:x(\d+))?$/.exec(text);
    width = m ? Number(m[1]) : 0;
    height = m ? Number(m[2] || m[1]) : 0;
    if (!m || Math.min(width, height) < MinSide || Math.max(width, height) > MaxSide) {
      return refuse('badLinkSize', { text });
    }
  }
  return readMoveList(fields.get('moves'), width, height, false, rule);
}

// Piskvork's game file: a header line "Piskvorky 15x15, 11:11, 0" (the board size, then the
// program's own figures), then one line "x,y,time" for each move, x and y counted from 1 at the
// left and top edges. Whatever follows the moves (the players, a result) is not read.
export function readPsq(text, rule = 'caro') {
  const lines = text.split(/\r?\n/);
  const header = /^\s*Piskvorky\s+(\d+)\s*x\s*(\d+)/i.exec(lines[0]);
  if (!header) return refuse('badPsqHeader', { text: lines[0].slice(0, 40) });
  const width = Number(header[1]);
  const height = Number(header[2]);
  if (Math.min(width, height) < MinSide || Math.max(width, height) > MaxSide) return refuse('badPsqSize', { width, height });
  const moves = [];
  for (let i = 1; i < lines.length; i++) {
    const line = lines[i].trim();
    const move = /^(-?\d+)\s*,\s*(-?\d+)(?:\s*,\s*-?\d+)?$/.exec(line);
    if (!move) {
      // The moves end at the first line that is no move; one that looks like a bad move is refused.
      if (/^-?\d+\s*,/.test(line)) return refuse('badPsqLine', { line: i + 1, text: line.slice(0, 40) });
      break;
    }
    moves.push([Number(move[1]) - 1, Number(move[2]) - 1]);
  }
  const names = moves.map(([x, y]) => (x >= 0 && x < Letters.length && y >= 0 ? pointName([x, y]) : `${x + 1},${y + 1}`));
  return checkMoves(moves, width, height, names, rule);
}

export function writePsq(width, height, moves) {
  const lines = [`Piskvorky ${width}x${height}, 11:11, 0`];
  for (const [x, y] of moves) lines.push(`${x + 1},${y + 1},0`);
  return `${lines.join('\r\n')}\r\n`;
}

// The board's own record of a game, as the board's load reads it.
export function boardRecord(width, height, moves) {
  const lines = [`size ${width},${height}`, 'black player', 'white player', 'opening 0', `moves ${moves.length}`];
  for (const [x, y] of moves) lines.push(`${x},${y}`);
  return `${lines.join('\n')}\n`;
}

// What kind of game text this is: 'psq', 'record' (the board's own) or 'moves'.
export function gameTextKind(text) {
  if (/^\s*Piskvorky/i.test(text)) return 'psq';
  if (/^(#.*\n)*size \d+,\d+/m.test(text)) return 'record';
  return 'moves';
}
