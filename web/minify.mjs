// minify.mjs [--program] OUTPUT INPUT...: the files INPUT, joined in that
// order, as one file of fewer bytes for a first visit. Scripts (OUTPUT
// ending in .js) lose their comments, spaces and long local names, by
// Debian's terser (node-terser): the page's own script (page.js with
// lab.js), whose top-level names stay, since the program calls them; and,
// with --program, Emscripten's balls.js, in place, whose top-level names go
// too (7.8 KB less) but for Module, the one name through which the page
// reaches the program (Module._ballsStep, Module.HEAPF64). Style sheets
// lose their comments and the spaces that mean nothing: around braces and
// semicolons, after a declaration's name and a comma, and a rule's last
// semicolon.
import { createRequire } from 'node:module';
import { readFileSync, writeFileSync } from 'node:fs';

const program = process.argv[2] === '--program';
const [output, ...inputs] = process.argv.slice(program ? 3 : 2);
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
  const result = await minify(source, program
    ? { toplevel: true, compress: true, mangle: { toplevel: true, reserved: ['Module'] }, format: { comments: false } }
    : { compress: true, mangle: true, format: { comments: false } });
  writeFileSync(output, result.code);
}
