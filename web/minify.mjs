// minify.mjs OUTPUT INPUT...: the scripts INPUT, joined in that order, as
// one script without comments, spaces or long local names, by Debian's
// terser (node-terser), for a first visit of fewer bytes: the page's own
// script (page.js with lab.js) and the program's (Emscripten's balls.js,
// in place). Top-level names stay, since the page and the program reach
// each other through them.
import { createRequire } from 'node:module';
import { readFileSync, writeFileSync } from 'node:fs';

// Found through NODE_PATH (Debian's /usr/share/nodejs), as CMake runs it.
const require = createRequire(import.meta.url);
const { minify } = require('terser');
const [output, ...inputs] = process.argv.slice(2);
const source = inputs.map((input) => readFileSync(input, 'utf8')).join('\n');
const result = await minify(source, { compress: true, mangle: true, format: { comments: false } });
writeFileSync(output, result.code);
