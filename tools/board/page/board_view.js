// The board drawn in SVG: grid, coordinates, stones with move numbers, the last move's mark,
// the winning five, and numbered markers on the first move of each of the engine's best lines.

import { columnLetter } from './notation.js';

const Svg = 'http://www.w3.org/2000/svg';
const Cell = 40;
const Margin = 36;

function element(name, attributes = {}, text) {
  const e = document.createElementNS(Svg, name);
  for (const [key, value] of Object.entries(attributes)) e.setAttribute(key, value);
  if (text !== undefined) e.textContent = text;
  return e;
}

export class BoardView {
  // onPlay(x, y) is called when a point is chosen by click or keyboard.
  constructor(svg, onPlay) {
    this.svg = svg;
    this.onPlay = onPlay;
    this.width = 0;
    this.height = 0;
    this.cursor = null;
    svg.addEventListener('click', (event) => {
      const target = event.target.closest('[data-x]');
      if (target) this.onPlay(Number(target.dataset.x), Number(target.dataset.y));
    });
    // The keyboard cursor shows once a key moves it, not when a click focuses the board.
    svg.addEventListener('keydown', (event) => this.key(event));
    svg.addEventListener('blur', () => this.showCursor(false));
    svg.addEventListener('pointerdown', () => this.showCursor(false));
  }

  at(x, y) {
    return Margin + x * Cell;
  }

  // Draws the empty grid when the size changes.
  resize(width, height) {
    if (width === this.width && height === this.height) return;
    this.width = width;
    this.height = height;
    this.cursor = { x: Math.floor(width / 2), y: Math.floor(height / 2) };
    const svg = this.svg;
    svg.replaceChildren();
    svg.setAttribute('viewBox', `0 0 ${2 * Margin + (width - 1) * Cell} ${2 * Margin + (height - 1) * Cell}`);
    svg.append(element('rect', { class: 'wood', x: 0, y: 0, width: '100%', height: '100%', rx: 6 }));
    const grid = element('g', { class: 'grid' });
    for (let x = 0; x < width; x++) {
      grid.append(element('line', { x1: this.at(x), y1: Margin, x2: this.at(x), y2: this.at(height - 1) }));
      grid.append(element('text', { class: 'coord', x: this.at(x), y: Margin - 20 }, columnLetter(x)));
      grid.append(element('text', { class: 'coord', x: this.at(x), y: this.at(height - 1) + 28 }, columnLetter(x)));
    }
    for (let y = 0; y < height; y++) {
      grid.append(element('line', { x1: Margin, y1: this.at(y), x2: this.at(width - 1), y2: this.at(y) }));
      grid.append(element('text', { class: 'coord', x: Margin - 22, y: this.at(y) + 5 }, String(y + 1)));
      grid.append(element('text', { class: 'coord', x: this.at(width - 1) + 22, y: this.at(y) + 5 }, String(y + 1)));
    }
    if (width % 2 === 1 && height % 2 === 1) {
      grid.append(element('circle', { class: 'star', cx: this.at((width - 1) / 2), cy: this.at((height - 1) / 2), r: 4 }));
    }
    svg.append(grid);
    this.stones = element('g', { class: 'stones' });
    this.marks = element('g', { class: 'marks' });
    this.markers = element('g', { class: 'markers' });
    this.pending = element('g', { class: 'pending' });
    this.cursorMark = element('rect', { class: 'cursor', width: Cell - 4, height: Cell - 4, rx: 6, visibility: 'hidden' });
    // The click targets lie on top, one per intersection.
    const points = element('g', { class: 'points' });
    this.points = points;
    for (let y = 0; y < height; y++) {
      for (let x = 0; x < width; x++) {
        points.append(element('rect', {
          class: 'point', 'data-x': x, 'data-y': y,
          x: this.at(x) - Cell / 2, y: this.at(y) - Cell / 2, width: Cell, height: Cell,
        }));
      }
    }
    svg.append(this.stones, this.marks, this.markers, this.pending, this.cursorMark, points);
    this.placeCursor();
  }

  // Draws the stones of the first `shown` moves; the five is the winning row, if any.
  drawStones(moves, shown, numbers, five) {
    this.stones.replaceChildren();
    this.marks.replaceChildren();
    for (const point of this.points.querySelectorAll('.taken')) point.classList.remove('taken');
    for (let i = 0; i < shown; i++) {
      const [x, y] = moves[i];
      const colour = i % 2 === 0 ? 'black' : 'white';
      const stone = element('g', { class: `stone ${colour}`, 'data-stone': colour, 'data-x': x, 'data-y': y, 'data-move': i + 1 });
      stone.append(element('circle', { cx: this.at(x), cy: this.at(y), r: Cell * 0.45 }));
      if (numbers) stone.append(element('text', { x: this.at(x), y: this.at(y) + 5 }, String(i + 1)));
      this.stones.append(stone);
      this.points.children[y * this.width + x].classList.add('taken');
    }
    if (shown > 0) {
      const [x, y] = moves[shown - 1];
      const colour = (shown - 1) % 2 === 0 ? 'black' : 'white';
      this.marks.append(numbers
        ? element('circle', { class: `last-move ring on-${colour}`, cx: this.at(x), cy: this.at(y), r: Cell * 0.45 })
        : element('circle', { class: `last-move dot on-${colour}`, cx: this.at(x), cy: this.at(y), r: 6 }));
    }
    if (five && five.length) {
      const [a, b] = [five[0], five[five.length - 1]];
      this.marks.append(element('line', { class: 'five', x1: this.at(a[0]), y1: this.at(a[1]), x2: this.at(b[0]), y2: this.at(b[1]) }));
    }
  }

  // Numbered markers on the first move of each best line (1 is the best).
  drawMarkers(firstMoves) {
    this.markers.replaceChildren();
    firstMoves.forEach((point, index) => {
      if (!point) return;
      const [x, y] = point;
      const marker = element('g', { class: `pv-marker rank-${index + 1}`, 'data-rank': index + 1 });
      marker.append(element('circle', { cx: this.at(x), cy: this.at(y), r: Cell * 0.3 }));
      marker.append(element('text', { x: this.at(x), y: this.at(y) + 5 }, String(index + 1)));
      this.markers.append(marker);
    });
  }

  // The stone a tap chose, shown faintly until a second tap on it plays it; null clears it.
  // colour is 'black' or 'white'.
  showPending(point, colour) {
    this.pending.replaceChildren();
    if (!point) return;
    const [x, y] = point;
    this.pending.append(element('circle', { class: `pending-stone ${colour}`, cx: this.at(x), cy: this.at(y), r: Cell * 0.45 }));
  }

  placeCursor() {
    this.cursorMark.setAttribute('x', this.at(this.cursor.x) - Cell / 2 + 2);
    this.cursorMark.setAttribute('y', this.at(this.cursor.y) - Cell / 2 + 2);
  }

  showCursor(on) {
    this.cursorMark.setAttribute('visibility', on ? 'visible' : 'hidden');
  }

  // With the board focused: arrows move the cursor, Enter or Space plays there.
  key(event) {
    const moves = { ArrowLeft: [-1, 0], ArrowRight: [1, 0], ArrowUp: [0, -1], ArrowDown: [0, 1] };
    if (moves[event.key]) {
      const [dx, dy] = moves[event.key];
      this.cursor.x = Math.min(this.width - 1, Math.max(0, this.cursor.x + dx));
      this.cursor.y = Math.min(this.height - 1, Math.max(0, this.cursor.y + dy));
      this.placeCursor();
      this.showCursor(true);
    } else if (event.key === 'Enter' || event.key === ' ') {
      this.onPlay(this.cursor.x, this.cursor.y);
    } else {
      return;
    }
    event.preventDefault();
    event.stopPropagation();
  }
}
