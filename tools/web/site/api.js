// The page's game and engine in the browser itself: the static site's side of the board's
// interface (the tarvin-board server's side is tools/board/page/api.js). The game logic is the
// server's own C++ compiled to WebAssembly (tarvin-board-page.js), driven by the same JSON
// actions; its engine is pbrain-tarvin.js in a Web Worker. Events reach the page as they would
// through the server's event stream.

// The engine's threads need memory shared between workers, which the browser grants only to a
// cross-origin-isolated page. A plain static server sends no headers for that; the site's
// service worker adds them, and the page is loaded once more under its control.
async function isolate() {
  if (self.crossOriginIsolated) return true;
  if (!('serviceWorker' in navigator)) return false;
  const tried = sessionStorage.getItem('tarvin-isolation-tried');
  await navigator.serviceWorker.register('sw.js');
  await navigator.serviceWorker.ready;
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

// The engine's start-up words: its threads (up to four, leaving a core to the page), and a
// 64 MiB hash table, which a phone can grant.
const threads = Math.max(1, Math.min(4, (navigator.hardwareConcurrency || 2) - 1));
const engineWords = `THREADS ${threads} HASH_SIZE 65536`;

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

// Starts an engine worker. Until the board asks for it, what it says is kept in `early`.
function spawnEngine() {
  const spawned = { worker: new Worker(`engine_worker.js?words=${encodeURIComponent(engineWords)}`), early: [] };
  spawned.worker.onmessage = (event) => spawned.early.push({ message: event.data });
  spawned.worker.onerror = (event) => {
    event.preventDefault();
    spawned.early.push({ error: event.message });
  };
  return spawned;
}

// The first engine starts loading at once, beside the board's own module, instead of after it.
let spare = isolatedPage ? spawnEngine() : null;

const engineHost = {
  start() {
    const spawned = spare || spawnEngine();
    spare = null;
    worker = spawned.worker;
    const me = worker;
    const deliver = (m) => {
      if (worker !== me) return;
      if (m.line !== undefined) call(() => board.ccall('tarvin_link_line', null, ['string'], [m.line]));
      else if (m.started) call(() => board._tarvin_link_started());
      else if (m.failed) call(() => board.ccall('tarvin_link_failed', null, ['string'], [m.failed]));
      else if (m.ended) call(() => board.ccall('tarvin_link_died', null, ['string'], [m.ended]));
    };
    const died = (message) => {
      if (worker !== me) return;
      call(() => board.ccall('tarvin_link_died', null, ['string'], [`it failed (${message})`]));
    };
    // Replies come in tasks of their own, never inside a call from the board: what the engine
    // said before it was asked for first, in order, then the rest as it comes.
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
  },
  send(line) {
    if (worker) worker.postMessage(line);
  },
  stop() {
    if (worker) worker.terminate();
    worker = null;
    if (spare) spare.worker.terminate();
    spare = null;
  },
};

// The game logic is loaded only once the page is isolated: the first visit's page is replaced.
const boardReady = isolatedPage
  ? import('./tarvin-board-page.js').then(({ default: createBoardModule }) => createBoardModule({ engineHost })).then((module) => {
    board = module;
    setInterval(() => call(() => board._tarvin_link_tick()), 100);
    return module;
  })
  : Promise.reject(new Error('the browser gives this page no shared memory, which the engine\'s threads need '
    + '(the page must come over https or from localhost, with service workers allowed)'));
boardReady.catch(() => {});

export class BoardApi {
  constructor() {
    this.token = '';
    this.stream = -1;
    // Shown beside the engine's name.
    this.engineNote = `WebAssembly in this browser, ${threads} thread${threads > 1 ? 's' : ''}`;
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
