// The board page: keeps the latest state from the board, draws it, and turns clicks and keys
// into requests. The page never speaks the engine's protocol; the board does. The board is the
// tarvin-board server, or in the static site the same game logic running in the page (api.js
// is the one file the two differ in).

import { BoardApi } from './api.js';
import { BoardView } from './board_view.js';
import { ScoreGraph } from './graph.js';
import { flipScore, pointName, scoreShare, scoreText, speedText } from './notation.js';
import { boardRecord, gameTextKind, linkFragment, readLinkFragment, readMoveList, readPsq, writePsq } from './records.js';
import { applyTexts, boardAnswer, language, preferredLanguage, setLanguage, t } from './texts.js';

const $ = (id) => document.getElementById(id);

const api = new BoardApi();
let state = null;
let lines = [];          // the shown position's best lines, by rank
let readOnly = true;
let claiming = false;
let numbers = localStorage.getItem('tarvin-move-numbers') !== 'off';
let confirmTap = localStorage.getItem('tarvin-confirm-tap') === 'on';
let pending = null;      // the point a first tap chose, when moves are confirmed by a second
let message = null;      // the message shown: {key, fields} or a board answer, kept to translate it
const TurnTimes = [200, 500, 1000, 2000, 5000, 10000, 30000];
setLanguage(preferredLanguage(localStorage.getItem('tarvin-language'), navigator.languages));

// Figures the browser tests read: when each search line reached the screen.
const figures = { infoDelays: [], firstStateMs: null };
window.tarvinBoard = figures;

const board = new BoardView($('board'), tapPoint);
const graph = new ScoreGraph($('graph'), (ply) => step(ply, true));

// ---------------------------------------------------------------------------------------------
// Requests

async function act(action, fields) {
  if (readOnly) {
    say({ key: 'readOnlyAction' });
    return false;
  }
  const reply = await api.post(action, fields);
  if (!reply.ok) {
    say({ answer: reply.body.error || `the server refused (${reply.status})` }, true);
    if (reply.status === 409 && /read-only|does not drive/.test(reply.body.error || '')) becomeWatcher();
    return false;
  }
  say(null);
  return true;
}

// Shows a message: {key, fields} from the page's texts, or {answer} as the board gave it.
function say(what, isError = false) {
  message = what ? { ...what, isError } : null;
  showMessage();
}

function showMessage() {
  const shown = $('message');
  shown.textContent = !message ? '' : message.key ? t(message.key, message.fields) : boardAnswer(message.answer, pointName);
  shown.classList.toggle('error', Boolean(message && message.isError));
}

function notice(text, level) {
  const item = document.createElement('li');
  item.className = level;
  item.textContent = `${new Date().toLocaleTimeString()} ${boardAnswer(text, pointName)}`;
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
    showStatus('idle');
    say({ key: 'connectionLost' }, true);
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
  banner.textContent = t('readOnly');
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
  if (pending && (state.engine.status !== 'idle' || state.moves.length !== pending.moves)) clearPending();
  const search = state.search;
  lines = search.current && search.ply === state.shown ? search.lines.filter(Boolean) : [];
  draw();
  restoreSettings();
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
  showStatus(s.engine.status);
  $('engine-about').textContent = aboutText(s.engine.about);
  $('ply-counter').textContent = `${s.shown} / ${s.moves.length}`;
  $('result').textContent = resultText(s);
  $('rule').textContent = t({ caro: 'ruleLineCaro', standard: 'ruleLineStandard', freestyle: 'ruleLineFreestyle' }[s.rule]);
  setSelect('size-width', s.width);
  setSelect('size-height', s.height);
  setSelect('engine-side', s.engine.side);
  setSelect('turn-time', s.engine.turnMs);
  setSelect('analysis-lines', s.analysis.lines);
  setSelect('level', s.engine.level);
  setSelect('evaluation', s.engine.evaluation);
  const inPlay = s.engine.evaluationInPlay || s.engine.evaluation;
  const names = { standard: 'evaluationStandard', learned: 'evaluationLearned', network: 'evaluationNetwork' };
  $('evaluation-in-play').textContent = t('evaluationInPlay', { name: t(names[inPlay] || 'evaluationStandard') });
  $('level-note').textContent = t(`levelNote${$('level').value}`);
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
    ? t('searchFigures', { depth: best.depth, selDepth: best.selDepth, speed: speedText(best.nps), seconds: (best.timeMs / 1000).toFixed(1) })
    : '';
  const toMove = s.shown % 2 === 0 ? 'black' : 'white';
  const score = best && best.bound === 'exact' ? best.score : null;
  const share = scoreShare(score);
  $('scorebar-fill').style.width = `${(share * 100).toFixed(1)}%`;
  $('scorebar-fill').className = toMove;
  $('scorebar-text').textContent = score ? t('toMoveScore', { side: t(toMove), score: scoreText(score) }) : t('toMove', { side: t(toMove) });
  graph.draw(s.scores, s.moves.length, s.shown);
}

function resultText(s) {
  if (s.outcome.kind === 'win') return t('resultWin', { side: t(s.outcome.winner) });
  if (s.outcome.kind === 'draw') return t('resultDraw');
  if (s.shown < s.moves.length) return t('resultLooking', { shown: s.shown, total: s.moves.length });
  return t('resultToMove', { side: t(s.toMove) });
}

// The engine's state: one word for programs that watch the page, and the same in the page's
// language for people.
function showStatus(status) {
  $('engine-status').textContent = status;
  const key = { idle: 'statusIdle', thinking: 'statusThinking', analysing: 'statusAnalysing' }[status];
  $('engine-status-text').textContent = key ? t(key) : status;
}

// The engine's name and version from its ABOUT line, and where and how it runs when the board
// says so (the in-browser engine: its threads).
function aboutText(about) {
  const name = /name="([^"]*)"/.exec(about || '');
  const version = /version="([^"]*)"/.exec(about || '');
  if (!name) return '';
  const text = `${name[1]} ${version ? version[1] : ''}`;
  return api.engineNote ? `${text} (${t(api.engineNote.key, api.engineNote.fields)})` : text;
}

function setSelect(id, value) {
  const select = $(id);
  if (document.activeElement !== select) select.value = String(value);
}

// ---------------------------------------------------------------------------------------------
// Controls

function fillSelects() {
  for (const id of ['size-width', 'size-height']) {
    for (let n = 5; n <= 20; n++) $(id).append(new Option(String(n), String(n)));
    $(id).value = '15';
  }
  for (const ms of TurnTimes) $('turn-time').append(new Option('', String(ms)));
  $('turn-time').value = '1000';
  $('language').value = language();
  const rule = localStorage.getItem('tarvin-rule');
  if (['caro', 'standard', 'freestyle'].includes(rule)) $('rule-choice').value = rule;
}

// The rule the next game is played under, new or opened.
function chosenRule() {
  return $('rule-choice').value;
}

// Writes every text in the page's language: the fixed ones, then those drawn from the state.
function showTexts() {
  applyTexts();
  for (const option of $('turn-time').options) option.textContent = t('seconds', { n: Number(option.value) / 1000 });
  $('level-note').textContent = t(`levelNote${$('level').value}`);
  showMessage();
  if (state) draw();
  else showStatus($('engine-status').textContent);
  $('banner').textContent = t('readOnly');
}

// A tap or click on a point plays there, or with confirmation on, first shows the stone.
function tapPoint(x, y) {
  if (confirmTap && !(pending && pending.x === x && pending.y === y)) {
    const taken = state && state.moves.slice(0, state.shown).some(([px, py]) => px === x && py === y);
    if (!readOnly && state && !taken && state.outcome.kind === 'open' && state.engine.status !== 'thinking') {
      pending = { x, y, moves: state.moves.length };
      board.showPending([x, y], state.shown % 2 === 0 ? 'black' : 'white');
      say({ key: 'tapAgain', fields: { point: pointName([x, y]) } });
      return;
    }
  }
  clearPending();
  act('play', { x, y });
}

function clearPending() {
  pending = null;
  board.showPending(null);
}

// The level and evaluation the player chose on an earlier visit, given to the board once it
// has shown its own (the rule chosen then is in its select from the start, for the next game); and a game that the page's link holds.
let restored = false;

function restoreSettings() {
  if (restored || readOnly || !state) return;
  restored = true;
  const level = Number(localStorage.getItem('tarvin-level') || state.engine.level);
  const evaluation = localStorage.getItem('tarvin-evaluation') || state.engine.evaluation;
  if (level !== state.engine.level || evaluation !== state.engine.evaluation) act('strength', { level, evaluation });
  openLink();
}

function setStrength() {
  const level = Number($('level').value);
  const evaluation = $('evaluation').value;
  localStorage.setItem('tarvin-level', String(level));
  localStorage.setItem('tarvin-evaluation', evaluation);
  $('level-note').textContent = t(`levelNote${level}`);
  act('strength', { level, evaluation });
}

// Opens a game read from a link, a file or pasted text on the board; a refusal names the first
// thing wrong and the game on the board stays.
async function openGame(read, done) {
  if (read.error) {
    say(read.error, true);
    return false;
  }
  if (!(await act('load', { record: boardRecord(read.width, read.height, read.moves), rule: chosenRule() }))) return false;
  say(done);
  return true;
}

function openLink() {
  const read = readLinkFragment(location.hash, chosenRule());
  if (read) openGame(read, { key: 'movesOpened', fields: { n: read.moves?.length } });
}

function shownGame() {
  return { width: state.width, height: state.height, moves: state.moves.slice(0, state.shown) };
}

async function shareLink() {
  if (!state) return;
  const game = shownGame();
  const url = `${location.href.split('#')[0]}${linkFragment(game.width, game.height, game.moves)}`;
  const field = $('share-url');
  field.hidden = false;
  field.value = url;
  field.select();
  try {
    await navigator.clipboard.writeText(url);
    say({ key: 'linkCopied' });
  } catch (error) {
    say({ key: 'linkShown' });
  }
}

function download(text, type, extension) {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([text], { type }));
  link.download = `tarvin-game-${new Date().toISOString().slice(0, 19).replace(/[:T]/g, '-')}.${extension}`;
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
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
  $('new-game').onclick = () =>
    act('new', { width: Number($('size-width').value), height: Number($('size-height').value), rule: chosenRule() });
  $('rule-choice').onchange = () => localStorage.setItem('tarvin-rule', chosenRule());
  const engine = () => act('engine', { side: $('engine-side').value, turnMs: Number($('turn-time').value) });
  $('engine-side').onchange = engine;
  $('turn-time').onchange = engine;
  $('engine-move').onclick = () => act('move');
  $('take-back').onclick = () => act('takeback');
  $('stop').onclick = () => act('stop');
  const analyse = () => act('analyse', { on: $('analyse').checked, lines: Number($('analysis-lines').value) });
  $('analyse').onchange = analyse;
  $('analysis-lines').onchange = analyse;
  $('level').onchange = setStrength;
  $('evaluation').onchange = setStrength;
  $('confirm-tap').checked = confirmTap;
  $('confirm-tap').onchange = () => {
    confirmTap = $('confirm-tap').checked;
    localStorage.setItem('tarvin-confirm-tap', confirmTap ? 'on' : 'off');
    clearPending();
  };
  $('language').onchange = () => {
    setLanguage($('language').value);
    localStorage.setItem('tarvin-language', language());
    showTexts();
  };
  $('save-psq').onclick = () => {
    if (!state) return;
    const game = shownGame();
    download(writePsq(game.width, game.height, game.moves), 'text/plain', 'psq');
    say({ key: 'saved' });
  };
  $('share-link').onclick = shareLink;
  $('open-moves').onclick = () => {
    const read = readMoveList($('paste-moves').value, Number($('size-width').value), Number($('size-height').value),
      $('paste-rows').value === 'bottom', chosenRule());
    openGame(read, { key: 'movesOpened', fields: { n: read.moves?.length } });
  };
  window.addEventListener('hashchange', openLink);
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
    download(await api.record(), 'text/plain', 'txt');
    say({ key: 'saved' });
  } catch (error) {
    say({ answer: error.message }, true);
  }
}

async function load(event) {
  const file = event.target.files[0];
  event.target.value = '';
  if (!file) return;
  if (file.size > 64 * 1024) {
    say({ key: 'tooLarge' }, true);
    return;
  }
  const text = await file.text();
  const done = { key: 'loaded', fields: { name: file.name } };
  const kind = gameTextKind(text);
  if (kind === 'record') {
    if (await act('load', { record: text, rule: chosenRule() })) say(done);
  } else if (kind === 'psq') {
    openGame(readPsq(text, chosenRule()), done);
  } else {
    openGame(readMoveList(text, Number($('size-width').value), Number($('size-height').value), false, chosenRule()), done);
  }
}

fillSelects();
showTexts();
wire();
api.releaseOnLeave();
connect();
