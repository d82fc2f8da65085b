// Runs before the generated loader under node: hands it the .wasm beside the .js as
// bytes. Left to itself, the loader of emscripten 3.1.6 tries to fetch() a file path
// on every node that has fetch (18 and later), and fails.
if (typeof process === 'object' && typeof require === 'function') {
  Module['wasmBinary'] = require('fs').readFileSync(__filename.replace(/\.js$/, '.wasm'));
}
