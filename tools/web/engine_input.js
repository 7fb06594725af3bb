// Appended to pbrain-tarvin.js: how protocol input reaches the engine.
//
// The engine's input reader waits for bytes that this, the module's main JavaScript thread,
// hands over as they arrive (the main thread must never block on a read: it writes the output
// lines of every other thread). Under Node they come from standard input; in a browser the
// Web Worker that loaded the module calls Module.sendInput with each protocol line.
if (!ENVIRONMENT_IS_PTHREAD) {
  var tarvinInputReady = false;
  var tarvinPendingInput = [];

  var tarvinHandOver = function (bytes) {
    if (bytes === null) {
      _tarvin_console_end();
      return;
    }
    if (bytes.length === 0) return;
    var at = _malloc(bytes.length);
    new Uint8Array(wasmMemory.buffer, at, bytes.length).set(bytes);
    _tarvin_console_input(at, bytes.length);
    _free(at);
  };

  // Bytes of input (a Uint8Array or a string), or null for the end of input. Input that arrives
  // before the engine has started waits here.
  Module['sendInput'] = function (input) {
    var bytes = typeof input === 'string' ? new TextEncoder().encode(input) : input;
    if (tarvinInputReady) tarvinHandOver(bytes);
    else tarvinPendingInput.push(bytes);
  };

  addOnPreMain(function () {
    tarvinInputReady = true;
    tarvinPendingInput.forEach(tarvinHandOver);
    tarvinPendingInput = [];
  });

  if (ENVIRONMENT_IS_NODE) {
    process.stdin.on('data', function (chunk) { Module['sendInput'](new Uint8Array(chunk)); });
    process.stdin.on('end', function () { Module['sendInput'](null); });
  }
}
