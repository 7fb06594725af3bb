// The board page: keeps the latest state from the board, draws it, and turns clicks and keys
// into requests. The page never speaks the engine's protocol; the board does. The board is the
// tarvin-board server, or in the static site the same game logic running in the page (api.js
// is the one file the two differ in).

import { BoardApi } from './api.js';
import { BoardView } from './board_view.js';
import { ScoreGraph } from './graph.js';
import { flipScore, pointName, scoreShare, scoreText, speedText } from './notation.js';

const $ = (id) => document.getElementById(id);

const api = new BoardApi();
let state = null;
let lines = [];          // the shown position's best lines, by rank
let readOnly = true;
let claiming = false;
let numbers = localStorage.getItem('tarvin-move-numbers') !== 'off';

// Figures the browser tests read: when each search line reached the screen.
const figures = { infoDelays: [], firstStateMs: null };
window.tarvinBoard = figures;

const board = new BoardView($('board'), (x, y) => act('play', { x, y }));
const graph = new ScoreGraph($('graph'), (ply) => step(ply, true));

// ---------------------------------------------------------------------------------------------
// Requests

async function act(action, fields) {
  if (readOnly) {
    say('This page follows the board read-only; it is driven from another tab or window.');
    return false;
  }
  const reply = await api.post(action, fields);
  if (!reply.ok) {
    say(reply.body.error || `the server refused (${reply.status})`, true);
    if (reply.status === 409 && /read-only|does not drive/.test(reply.body.error || '')) becomeWatcher();
    return false;
  }
  say('');
  return true;
}

function say(text, isError = false) {
  const message = $('message');
  message.textContent = text;
  message.classList.toggle('error', isError);
}

function notice(text, level) {
  const item = document.createElement('li');
  item.className = level;
  item.textContent = `${new Date().toLocaleTimeString()} ${text}`;
  const list = $('notices');
  list.prepend(item);
  while (list.children.length > 6) list.lastChild.remove();
}

// ---------------------------------------------------------------------------------------------
// Who drives the board

async function connect() {
  readOnly = !(await api.claim());
  showReadOnly();
  api.listen({ state: onState, info: onInfo, notice: (n) => notice(n.text, n.level) }, () => {
    $('engine-status').textContent = 'idle';
    say('The connection to the board server is lost; trying again…', true);
  });
}

function becomeWatcher() {
  api.token = '';
  readOnly = true;
  showReadOnly();
  api.listen({ state: onState, info: onInfo, notice: (n) => notice(n.text, n.level) }, () => {});
}

function showReadOnly() {
  document.body.classList.toggle('read-only', readOnly);
  const banner = $('banner');
  banner.hidden = !readOnly;
  banner.textContent = 'This board is in use in another tab or window. This page follows the game read-only and takes over when that page closes.';
  for (const control of document.querySelectorAll('#side button, #side select, #side input, #steps button')) {
    control.disabled = readOnly;
  }
}

// A page that only watches takes the board when its driver has gone; so does a driving page
// that the server no longer knows (it was restarted).
async function claimWhenFree() {
  if (claiming || !state || state.ownerPresent) return;
  claiming = true;
  if (await api.claim()) {
    readOnly = false;
    showReadOnly();
    api.listen({ state: onState, info: onInfo, notice: (n) => notice(n.text, n.level) }, () => {});
  }
  claiming = false;
}

// ---------------------------------------------------------------------------------------------
// Drawing

function onState(next) {
  if (figures.firstStateMs === null) figures.firstStateMs = performance.now();
  state = next;
  const search = state.search;
  lines = search.current && search.ply === state.shown ? search.lines.filter(Boolean) : [];
  draw();
  claimWhenFree();
}

function onInfo(info) {
  if (!state || info.ply !== state.shown) return;
  const line = info.line;
  lines[line.multipv - 1] = line;
  if (line.multipv === 1 && line.bound === 'exact' && line.score) {
    const black = info.ply % 2 === 0 ? line.score : flipScore(line.score);
    const kept = state.scores[info.ply];
    if (!kept || kept.depth <= line.depth) state.scores[info.ply] = { score: black, depth: line.depth };
  }
  drawSearch();
  requestAnimationFrame(() => {
    figures.infoDelays.push(Date.now() - info.receivedMs);
    if (figures.infoDelays.length > 2000) figures.infoDelays.shift();
  });
}

function draw() {
  const s = state;
  board.resize(s.width, s.height);
  board.drawStones(s.moves, s.shown, numbers, s.outcome.five);
  $('engine-status').textContent = s.engine.status;
  $('engine-about').textContent = aboutText(s.engine.about);
  $('ply-counter').textContent = `${s.shown} / ${s.moves.length}`;
  $('result').textContent = resultText(s);
  setSelect('size-width', s.width);
  setSelect('size-height', s.height);
  setSelect('engine-side', s.engine.side);
  setSelect('turn-time', s.engine.turnMs);
  setSelect('analysis-lines', s.analysis.lines);
  $('analyse').checked = s.analysis.on;
  $('move-numbers').checked = numbers;
  if (!readOnly) {
    $('step-first').disabled = $('step-back').disabled = s.shown === 0;
    $('step-last').disabled = $('step-forward').disabled = s.shown === s.moves.length;
    $('take-back').disabled = s.shown === 0;
  }
  drawSearch();
}

function drawSearch() {
  const s = state;
  board.drawMarkers(lines.map((line) => (line && line.pv.length ? line.pv[0] : null)));
  const list = $('lines');
  list.replaceChildren();
  lines.forEach((line) => {
    if (!line) return;
    const item = document.createElement('li');
    const score = document.createElement('span');
    score.className = `score ${line.score ? line.score.kind : 'none'}`;
    score.textContent = scoreText(line.score) + (line.bound === 'exact' ? '' : line.bound === 'lower' ? ' ≥' : ' ≤');
    const depth = document.createElement('span');
    depth.className = 'depth';
    depth.textContent = `d${line.depth}`;
    const pv = document.createElement('span');
    pv.className = 'pv';
    pv.textContent = line.pv.map(pointName).join(' ');
    item.append(score, depth, pv);
    list.append(item);
  });
  const best = lines[0];
  $('search-figures').textContent = best
    ? `depth ${best.depth}-${best.selDepth}, ${speedText(best.nps)}, ${(best.timeMs / 1000).toFixed(1)} s`
    : '';
  const toMove = s.shown % 2 === 0 ? 'Black' : 'White';
  const score = best && best.bound === 'exact' ? best.score : null;
  const share = scoreShare(score);
  $('scorebar-fill').style.width = `${(share * 100).toFixed(1)}%`;
  $('scorebar-fill').className = toMove.toLowerCase();
  $('scorebar-text').textContent = score ? `${toMove} to move: ${scoreText(score)}` : `${toMove} to move`;
  graph.draw(s.scores, s.moves.length, s.shown);
}

function resultText(s) {
  if (s.outcome.kind === 'win') return `${s.outcome.winner === 'black' ? 'Black' : 'White'} wins with five in a row.`;
  if (s.outcome.kind === 'draw') return 'Draw: the board is full.';
  if (s.shown < s.moves.length) return `Looking at move ${s.shown} of ${s.moves.length}.`;
  return `${s.toMove === 'black' ? 'Black' : 'White'} to move.`;
}

// The engine's name and version from its ABOUT line, and where and how it runs when the board
// says so (the in-browser engine: its threads).
function aboutText(about) {
  const name = /name="([^"]*)"/.exec(about || '');
  const version = /version="([^"]*)"/.exec(about || '');
  if (!name) return '';
  const text = `${name[1]} ${version ? version[1] : ''}`;
  return api.engineNote ? `${text} (${api.engineNote})` : text;
}

function setSelect(id, value) {
  const select = $(id);
  if (document.activeElement !== select) select.value = String(value);
}

// ---------------------------------------------------------------------------------------------
// Controls

function fillSizes() {
  for (const id of ['size-width', 'size-height']) {
    for (let n = 5; n <= 20; n++) $(id).append(new Option(String(n), String(n)));
    $(id).value = '15';
  }
}

// Steps count from the position last asked for, so that quick key presses add up before the
// server's answers arrive.
let stepTarget = null;

async function step(delta, absolute = false) {
  if (!state) return;
  const from = stepTarget ?? state.shown;
  const ply = Math.max(0, Math.min(state.moves.length, absolute ? delta : from + delta));
  if (ply === from) return;
  stepTarget = ply;
  const ok = await act('step', { ply });
  if (!ok || stepTarget === ply) stepTarget = null;
}

function wire() {
  $('new-game').onclick = () => act('new', { width: Number($('size-width').value), height: Number($('size-height').value) });
  const engine = () => act('engine', { side: $('engine-side').value, turnMs: Number($('turn-time').value) });
  $('engine-side').onchange = engine;
  $('turn-time').onchange = engine;
  $('engine-move').onclick = () => act('move');
  $('take-back').onclick = () => act('takeback');
  $('stop').onclick = () => act('stop');
  const analyse = () => act('analyse', { on: $('analyse').checked, lines: Number($('analysis-lines').value) });
  $('analyse').onchange = analyse;
  $('analysis-lines').onchange = analyse;
  $('move-numbers').onchange = () => {
    numbers = $('move-numbers').checked;
    localStorage.setItem('tarvin-move-numbers', numbers ? 'on' : 'off');
    if (state) draw();
  };
  $('step-first').onclick = () => step(0, true);
  $('step-back').onclick = () => step(-1);
  $('step-forward').onclick = () => step(1);
  $('step-last').onclick = () => step(state.moves.length, true);
  $('save-game').onclick = save;
  $('load-file').onchange = load;
  document.addEventListener('keydown', (event) => {
    if (!state || event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.target.closest('input, select, textarea, svg#board')) return;
    const keys = { ArrowLeft: [-1, false], ArrowRight: [1, false], Home: [0, true], End: [state.moves.length, true] };
    if (event.key in keys) {
      event.preventDefault();
      step(...keys[event.key]);
    }
  });
}

async function save() {
  try {
    const text = await api.record();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([text], { type: 'text/plain' }));
    link.download = `tarvin-game-${new Date().toISOString().slice(0, 19).replace(/[:T]/g, '-')}.txt`;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    say('Game saved as a download.');
  } catch (error) {
    say(error.message, true);
  }
}

async function load(event) {
  const file = event.target.files[0];
  event.target.value = '';
  if (!file) return;
  if (file.size > 64 * 1024) {
    say('That file is too large to be a game record.', true);
    return;
  }
  if (await act('load', { record: await file.text() })) say(`Loaded ${file.name}.`);
}

fillSizes();
wire();
api.releaseOnLeave();
connect();
