// The page's game and engine in the browser itself: the static site's side of the board's
// interface (the tarvin-board server's side is tools/board/page/api.js). The game logic is the
// server's own C++ compiled to WebAssembly (tarvin-board-page.js), driven by the same JSON
// actions; its engine is pbrain-tarvin.js in a Web Worker. Events reach the page as they would
// through the server's event stream.

// The engine's threads need memory shared between workers, which the browser grants only to a
// cross-origin-isolated page. A plain static server sends no headers for that; the site's
// service worker adds them, and the page is loaded once more under its control.
// Where isolation cannot be had (no service workers, plain http other than localhost), the page
// runs the engine built without threads instead.
async function isolate() {
  if (self.crossOriginIsolated) return true;
  if (!('serviceWorker' in navigator)) return false;
  const tried = sessionStorage.getItem('tarvin-isolation-tried');
  try {
    await navigator.serviceWorker.register('sw.js');
    await navigator.serviceWorker.ready;
  } catch (error) {
    return false;  // service workers are refused here
  }
  if (tried) return false;  // the service worker is in control and it did not help
  sessionStorage.setItem('tarvin-isolation-tried', '1');
  // A new navigation, not a reload: a hard reload would pass the service worker by again.
  location.replace(location.href);
  return new Promise(() => {});  // the page is replaced
}

const isolatedPage = await isolate();
if (isolatedPage) {
  sessionStorage.removeItem('tarvin-isolation-tried');
  navigator.serviceWorker?.register('sw.js');  // keeps the files for offline use
}

// Without shared memory the engine has no threads (engine_worker_single.js): it runs each
// command to its end on its worker's thread, and cannot read YXSTOP while it searches.
const threadless = !isolatedPage;

// The engine's start-up words: its threads (up to four, leaving a core to the page), a 64 MiB
// hash table, which a phone can grant, and the rule words that make it follow the board's INFO
// RULE (RuleFollowingWords in tools/board/search_order.h).
const threads = threadless ? 1 : Math.max(1, Math.min(4, (navigator.hardwareConcurrency || 2) - 1));
const engineWords = `THREADS ${threads} HASH_SIZE 65536 RULE freestyle`;
const engineScript = threadless ? 'engine_worker_single.js' : 'engine_worker.js';

// The engine worker, as the board's engine link asks for it (engine_link_worker.cpp).
let board = null;
let worker = null;
let listener = null;  // drains events after every call into the board

function call(fn, ...args) {
  const result = fn(...args);
  if (listener) listener();
  return result;
}

function takeText(pointer) {
  const text = board.UTF8ToString(pointer);
  board._free(pointer);
  return text;
}

// Starts an engine worker; a threadless one first runs `replay` (settings an earlier engine was
// given) without replying to it. Until the board hears from it, what it says is kept in `early`.
function spawnEngine(replay = []) {
  const spawned = { worker: new Worker(`${engineScript}?words=${encodeURIComponent(engineWords)}`), early: [] };
  if (replay.length > 0) spawned.worker.postMessage({ replay });
  spawned.worker.onmessage = (event) => spawned.early.push({ message: event.data });
  spawned.worker.onerror = (event) => {
    event.preventDefault();
    spawned.early.push({ error: event.message });
  };
  return spawned;
}

// The first engine starts loading at once, beside the board's own module, instead of after it.
let spare = spawnEngine();

// YXSTOP for the threadless engine, which cannot read it while it searches. The page ends the
// searching worker, replies the move that the search last named best (its REALTIME BEST line,
// or the free point nearest the centre before it named one), and a fresh engine takes over
// with the settings the page has given. The page gives the position anew with every search.
const stopper = {
  posted: 0,            // messages posted to the current worker
  idled: 0,             // messages it has finished (its {idle} answers)
  searchAt: -1,         // the message that started the last search
  best: null,           // the move the running search last named best
  settings: new Map(),  // the last line of every INFO key, and of the board size
  inPosition: false,    // between YXBOARD or BOARD and DONE
  boardSearches: false, // the position is BOARD's, which searches at its DONE
  width: 15,
  height: 15,
  stones: new Set(),    // "x,y" of the last position given

  // Notes what a line sent to the engine does; true when it starts a search.
  sent(line) {
    const text = line.trim().toUpperCase();
    const info = /^INFO\s+(\S+)/.exec(text);
    if (info) this.settings.set(info[1], line);
    const size = /^(?:START\s+(\d+)|RECTSTART\s+(\d+)\s*,\s*(\d+))$/.exec(text);
    if (size) {
      this.settings.set('size', line);
      this.width = Number(size[1] || size[2]);
      this.height = Number(size[1] || size[3]);
      this.stones.clear();
    }
    if (this.inPosition) {
      if (text.includes('DONE')) {
        this.inPosition = false;
        return text === 'DONE' && this.boardSearches;
      }
      const point = /^(\d+),(\d+),/.exec(text);
      if (point) this.stones.add(`${point[1]},${point[2]}`);
      return false;
    }
    if (text === 'YXBOARD' || text === 'BOARD') {
      this.inPosition = true;
      this.boardSearches = text === 'BOARD';
      this.stones.clear();
      return false;
    }
    return /^(YXNBEST|BEGIN|TURN|SWAP2BOARD|YXSWAP2)/.test(text);
  },

  // Whether the worker is still on the message that started a search.
  searching() {
    return this.searchAt >= 0 && this.idled <= this.searchAt;
  },

  // Counts a message posted to the worker; a search-starting one is noted.
  posting(line) {
    if (this.sent(line)) {
      this.searchAt = this.posted;
      this.best = null;
    }
    this.posted += 1;
  },

  // A fresh worker, which has been posted `posted` messages so far.
  restart(posted) {
    this.posted = posted;
    this.idled = 0;
    this.searchAt = -1;
  },

  heard(message) {
    if (message.idle) this.idled += 1;
    const best = message.line !== undefined && /^MESSAGE REALTIME BEST (\d+,\d+)$/.exec(message.line);
    if (best) this.best = best[1];
  },

  // The move to reply for a search stopped before it named one.
  nearestFreePoint() {
    const cx = Math.floor(this.width / 2);
    const cy = Math.floor(this.height / 2);
    let found = `${cx},${cy}`;
    let bestDistance = Infinity;
    for (let x = 0; x < this.width; ++x) {
      for (let y = 0; y < this.height; ++y) {
        const distance = Math.max(Math.abs(x - cx), Math.abs(y - cy));
        if (distance < bestDistance && !this.stones.has(`${x},${y}`)) {
          bestDistance = distance;
          found = `${x},${y}`;
        }
      }
    }
    return found;
  },
};

// Hands the board what the current worker says, in tasks of their own, never inside a call
// from the board: what it said before the board heard from it first, in order, then the rest as
// it comes. A worker that takes over from a stopped one has started already, as far as the
// board knows.
function attach(spawned, replacing) {
  worker = spawned.worker;
  const me = worker;
  const deliver = (m) => {
    if (worker !== me) return;
    if (threadless) stopper.heard(m);
    if (m.line !== undefined) call(() => board.ccall('tarvin_link_line', null, ['string'], [m.line]));
    else if (m.started && !replacing) call(() => board._tarvin_link_started());
    else if (m.failed) call(() => board.ccall('tarvin_link_failed', null, ['string'], [m.failed]));
    else if (m.ended) call(() => board.ccall('tarvin_link_died', null, ['string'], [m.ended]));
  };
  const died = (message) => {
    if (worker !== me) return;
    call(() => board.ccall('tarvin_link_died', null, ['string'], [`it failed (${message})`]));
  };
  setTimeout(() => {
    for (const e of spawned.early) {
      if (e.error !== undefined) died(e.error);
      else deliver(e.message);
    }
    spawned.early.length = 0;
    me.onmessage = (event) => deliver(event.data);
    me.onerror = (event) => {
      event.preventDefault();
      died(event.message);
    };
  }, 0);
}

// Ends the threadless engine's search: its move now, and a fresh engine for what follows.
function stopThreadlessSearch() {
  const move = stopper.best || stopper.nearestFreePoint();
  worker.terminate();
  const replay = [...stopper.settings.values()];
  const replacement = spawnEngine(replay);
  stopper.restart(replay.length > 0 ? 1 : 0);
  replacement.early.unshift({ message: { line: move } });
  attach(replacement, true);
}

const engineHost = {
  start() {
    const spawned = spare || spawnEngine();
    spare = null;
    attach(spawned, false);
  },
  send(line) {
    if (!worker) return;
    if (threadless) {
      if (line.trim().toUpperCase() === 'YXSTOP') {
        if (stopper.searching()) stopThreadlessSearch();
        return;  // nothing runs that it could stop
      }
      stopper.posting(line);
    }
    worker.postMessage(line);
  },
  stop() {
    if (worker) worker.terminate();
    worker = null;
    if (spare) spare.worker.terminate();
    spare = null;
  },
};

const boardReady = import('./tarvin-board-page.js')
  .then(({ default: createBoardModule }) => createBoardModule({ engineHost }))
  .then((module) => {
    board = module;
    setInterval(() => call(() => board._tarvin_link_tick()), 100);
    return module;
  });
boardReady.catch(() => {});

export class BoardApi {
  constructor() {
    this.token = '';
    this.stream = -1;
    // Shown beside the engine's name: a text of the page's (texts.js) and its places.
    this.engineNote = threadless ? { key: 'engineNoteThreadless' }
      : threads > 1 ? { key: 'engineNote', fields: { n: threads } } : { key: 'engineNoteOne' };
  }

  async claim() {
    const reply = await this.post('claim');
    if (reply.ok) this.token = reply.body.token;
    return reply.ok;
  }

  releaseOnLeave() {
    window.addEventListener('pagehide', () => engineHost.stop());
  }

  // Runs an action; resolves to {ok, status, body} and never throws.
  async post(action, fields = {}) {
    try {
      await boardReady;
      const body = JSON.stringify({ ...fields, token: this.token });
      const answer = JSON.parse(takeText(call(() => board.ccall('tarvin_board_request', 'number', ['string', 'string'], [action, body]))));
      return { ok: answer.status >= 200 && answer.status < 300, status: answer.status, body: answer.body };
    } catch (error) {
      return { ok: false, status: 0, body: { error: `the board cannot run here: ${error.message}` } };
    }
  }

  async record() {
    await boardReady;
    return takeText(board._tarvin_board_record());
  }

  // Opens the page's event stream; handlers maps event names to functions of the parsed data.
  // The stream lives in the page itself and never breaks, so there is no trouble to report.
  listen(handlers) {
    boardReady.then(() => {
      this.stream = board.ccall('tarvin_board_listen', 'number', ['string'], [this.token]);
      listener = () => {
        const text = takeText(board._tarvin_board_events(this.stream));
        for (const block of text.split('\n\n')) {
          const name = /^event: (.*)$/m.exec(block);
          const data = /^data: (.*)$/m.exec(block);
          if (name && data && handlers[name[1]]) handlers[name[1]](JSON.parse(data[1]));
        }
      };
      listener();
    }, (error) => {
      handlers.notice?.({ level: 'error', text: `The engine cannot run: ${error.message}.` });
    });
  }
}
