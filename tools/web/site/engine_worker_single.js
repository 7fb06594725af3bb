// The engine without threads, for a page that cannot share memory between workers:
// pbrain-tarvin-single.js, the same commands, search and replies as engine_worker.js's engine,
// run on this worker's own thread. Each message's lines are run as they come (a search to its
// end), every reply line goes back by message ({line}), and then {idle} says the engine waits
// again. A message {replay: [lines]} runs settings an earlier engine of the page was given,
// without sending their replies. Lines that come before the engine has started wait, and so do
// the first lines of a command until its last has come (command_blocks.js).
'use strict';

importScripts('command_blocks.js');

// The module's settings; the rest of this script is kept in a block of its own, since the
// module's script declares names of its own (run, among others) in the worker's global scope.
var Module;
{
  const words = new URLSearchParams(self.location.search).get('words') || '';
  let muted = false;
  let running = true;
  let ready = false;
  const waiting = [];
  const blocks = new CommandBlocks();

  function run(lines) {
    let whole = true;
    for (const line of lines) {
      Module.ccall('tarvin_line', null, ['string'], [line]);
      whole = blocks.add(line);
    }
    if (whole && running && Module._tarvin_run() === 0) {
      running = false;
      postMessage({ ended: 'it ended with status 0' });
    }
  }

  function take(data) {
    if (data && data.replay) {
      muted = true;
      run(data.replay);
      muted = false;
    } else {
      run([String(data)]);
    }
    postMessage({ idle: true });
  }

  Module = {
    arguments: words.split(' ').filter((w) => w !== ''),
    print: (line) => {
      if (!muted) postMessage({ line });
    },
    printErr: () => {},  // the engine writes nothing there; the module's own chatter is dropped
    onAbort: (what) => postMessage({ ended: `it failed (${what})` }),
    // After main(): the engine has read its start-up words and waits for lines.
    postRun: [() => {
      ready = true;
      for (const data of waiting.splice(0)) take(data);
    }],
  };

  onmessage = (event) => {
    if (ready) take(event.data);
    else waiting.push(event.data);
  };
}

try {
  importScripts('pbrain-tarvin-single.js');
  postMessage({ started: true });
} catch (error) {
  postMessage({ failed: String(error) });
}
