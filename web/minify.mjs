// minify.mjs OUTPUT INPUT...: the files INPUT, joined in that order, as one
// file of fewer bytes for a first visit. Scripts (OUTPUT ending in .js) lose
// their comments, spaces and long local names, by Debian's terser
// (node-terser): the page's own script (page.js with lab.js) and the
// program's (Emscripten's balls.js, in place); top-level names stay, since
// the page and the program reach each other through them. Style sheets
// lose their comments and the spaces that mean nothing: around braces and
// semicolons, after a declaration's name and a comma, and a rule's last
// semicolon.
import { createRequire } from 'node:module';
import { readFileSync, writeFileSync } from 'node:fs';

const [output, ...inputs] = process.argv.slice(2);
const source = inputs.map((input) => readFileSync(input, 'utf8')).join('\n');
if (output.endsWith('.css')) {
  // The sheets hold no string with a comma, a colon or a semicolon in it.
  writeFileSync(output, source.replace(/\/\*[\s\S]*?\*\//g, '').replace(/\s+/g, ' ')
    .replace(/ ?([{};]) ?/g, '$1').replace(/([{;][-a-z]+): /g, '$1:').replace(/, /g, ',')
    .replace(/;}/g, '}').trim() + '\n');
} else {
  // Found through NODE_PATH (Debian's /usr/share/nodejs), as CMake runs it.
  const require = createRequire(import.meta.url);
  const { minify } = require('terser');
  const result = await minify(source, { compress: true, mangle: true, format: { comments: false } });
  writeFileSync(output, result.code);
}
