// The engine in a Web Worker: pbrain-tarvin.js, the same program as the console engine. Protocol
// lines come in by message and every reply line goes back by message ({line}). The page passes
// the start-up words in the worker's address (?words=THREADS%202%20HASH_SIZE%2065536).
'use strict';

const words = new URLSearchParams(self.location.search).get('words') || '';

var Module = {
  // The engine's own threads load the engine, not this script.
  mainScriptUrlOrBlob: 'pbrain-tarvin.js',
  arguments: words.split(' ').filter((w) => w !== ''),
  print: (line) => postMessage({ line }),
  printErr: () => {},  // the engine writes nothing there; the module's own chatter is dropped
  onAbort: (what) => postMessage({ ended: `it failed (${what})` }),
  onExit: (status) => postMessage({ ended: `it ended with status ${status}` }),
};

onmessage = (event) => Module.sendInput(`${event.data}\n`);

try {
  importScripts('pbrain-tarvin.js');
  postMessage({ started: true });
} catch (error) {
  postMessage({ failed: String(error) });
}
