// How the page names points and scores.

import { t } from './texts.js';

const Letters = 'ABCDEFGHIJKLMNOPQRST';

// Column letter (A is the left edge) and row number (1 is the top edge).
export function pointName([x, y]) {
  return `${Letters[x]}${y + 1}`;
}

export function columnLetter(x) {
  return Letters[x];
}

// A score from the engine: an evaluation, or a game decided within a number of plies.
export function scoreText(score) {
  if (!score) return '?';
  if (score.kind === 'win') return t('winIn', { n: Math.ceil(score.value / 2) });
  if (score.kind === 'loss') return t('lossIn', { n: Math.ceil(score.value / 2) });
  return score.value > 0 ? `+${score.value}` : `${score.value}`;
}

// The score as a share from 0 to 1 of how well the side it belongs to stands.
export function scoreShare(score) {
  if (!score) return 0.5;
  if (score.kind === 'win') return 1;
  if (score.kind === 'loss') return 0;
  return 1 / (1 + Math.exp(-score.value / 300));
}

// The same score from the other side's view.
export function flipScore(score) {
  if (!score) return score;
  if (score.kind === 'win') return { kind: 'loss', value: score.value };
  if (score.kind === 'loss') return { kind: 'win', value: score.value };
  return { kind: 'eval', value: -score.value };
}

// "1.2M nodes/s".
export function speedText(nps) {
  if (nps >= 1e6) return t('speedM', { n: (nps / 1e6).toFixed(1) });
  if (nps >= 1e3) return t('speedK', { n: Math.round(nps / 1e3) });
  return t('speed', { n: nps });
}
