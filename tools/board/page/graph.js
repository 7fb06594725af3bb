// The score over the game: one point per position the engine has scored, from black's view
// (up is good for black), with the shown position marked. Clicking shows that position.

import { scoreShare, scoreText } from './notation.js';
import { t } from './texts.js';

const Svg = 'http://www.w3.org/2000/svg';
const Width = 400;
const Height = 120;
const Pad = 6;

function element(name, attributes = {}) {
  const e = document.createElementNS(Svg, name);
  for (const [key, value] of Object.entries(attributes)) e.setAttribute(key, value);
  return e;
}

export class ScoreGraph {
  constructor(svg, onChoose) {
    this.svg = svg;
    this.plies = 0;
    svg.setAttribute('viewBox', `0 0 ${Width} ${Height}`);
    svg.setAttribute('preserveAspectRatio', 'none');
    svg.addEventListener('click', (event) => {
      if (this.plies === 0) return;
      const box = svg.getBoundingClientRect();
      const ply = Math.round(((event.clientX - box.left) / box.width * Width - Pad) / this.step());
      onChoose(Math.max(0, Math.min(this.plies, ply)));
    });
  }

  step() {
    return (Width - 2 * Pad) / Math.max(this.plies, 10);
  }

  // scores[i]: {score, depth} of the position after i moves (black's view), or null.
  draw(scores, plies, shown) {
    this.plies = plies;
    const svg = this.svg;
    svg.replaceChildren();
    const y = (share) => Pad + (1 - share) * (Height - 2 * Pad);
    svg.append(element('line', { class: 'axis', x1: 0, y1: y(0.5), x2: Width, y2: y(0.5) }));
    const points = [];
    for (let i = 0; i <= plies && i < scores.length; i++) {
      if (scores[i]) points.push([Pad + i * this.step(), y(scoreShare(scores[i].score)), i, scores[i]]);
    }
    if (points.length) {
      const path = points.map(([px, py]) => `${px.toFixed(1)},${py.toFixed(1)}`).join(' ');
      svg.append(element('polyline', { class: 'score-line', points: path }));
      for (const [px, py, ply, entry] of points) {
        const dot = element('circle', { class: 'score-dot', cx: px, cy: py, r: 2.5, 'data-ply': ply });
        const title = element('title');
        title.textContent = t('graphDot', { ply, score: scoreText(entry.score), depth: entry.depth });
        dot.append(title);
        svg.append(dot);
      }
    }
    const sx = Pad + shown * this.step();
    svg.append(element('line', { class: 'shown', x1: sx, y1: 0, x2: sx, y2: Height }));
  }
}
