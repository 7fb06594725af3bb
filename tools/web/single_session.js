// Runs the engine without threads (pbrain-tarvin-single.js) under Node as the page's worker
// drives it: protocol lines from standard input, each whole command run as soon as its last
// line has come, replies on standard output; the start-up words follow the engine's path.
//   node tools/web/single_session.js build-wasm/single/single-engine/pbrain-tarvin-single.js [words] < lines
// With the word bench the engine runs the benchmark and ends.
'use strict';

const path = require('path');
const readline = require('readline');
const { CommandBlocks } = require('./site/command_blocks.js');

const enginePath = path.resolve(process.argv[2]);
// The module reads its start-up words from the command line, after its own path.
process.argv = [process.argv[0], enginePath, ...process.argv.slice(3)];
// Node's own fetch takes the module's path to its .wasm for a URL and fails; without it the module
// reads the file.
globalThis.fetch = undefined;
const engine = require(enginePath);

function whenStarted(then) {
  if (engine.calledRun) then();
  else setTimeout(() => whenStarted(then), 10);
}

whenStarted(() => {
  if (process.argv.slice(2).some((w) => w.toLowerCase() === 'bench')) return;
  const blocks = new CommandBlocks();
  const input = readline.createInterface({ input: process.stdin, terminal: false });
  input.on('line', (received) => {
    const line = received.replace(/\r$/, '');
    if (line === '') return;  // as the console engine's reader, which never passes one on
    engine.ccall('tarvin_line', null, ['string'], [line]);
    if (blocks.add(line) && engine._tarvin_run() === 0) process.exit(0);
  });
  input.on('close', () => process.exit(0));
});
