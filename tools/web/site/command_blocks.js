// Where a command's lines end, for the engine without threads, which runs what it is given at
// once and cannot wait for the rest of a command: a position (BOARD, YXBOARD, SWAP2BOARD) or a
// list of points (YXBLOCK, YXBLOCKUNDO, YXQUERYDATABASEALL) goes on to its DONE line, and
// YXSETDATABASE takes the next line as its path. Loaded by engine_worker_single.js and by the
// Node check of that engine.
'use strict';

const BlockWords = new Set(['BOARD', 'YXBOARD', 'SWAP2BOARD', 'YXBLOCK', 'YXBLOCKUNDO', 'YXQUERYDATABASEALL']);

class CommandBlocks {
  constructor() {
    this.until = null;  // 'DONE' inside a block, 'line' before a database path, else null
  }

  // Takes the next line; true when the lines taken so far end with a whole command.
  add(line) {
    const text = line.trim().toUpperCase();
    if (this.until === 'DONE') {
      if (text.includes('DONE')) this.until = null;
    } else if (this.until === 'line') {
      this.until = null;
    } else {
      const word = text.split(/\s+/)[0];
      if (BlockWords.has(word)) this.until = 'DONE';
      else if (word === 'YXSETDATABASE') this.until = 'line';
    }
    return this.until === null;
  }
}

if (typeof module !== 'undefined') module.exports = { CommandBlocks };
