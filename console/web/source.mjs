// Marks up one C++ file for the page's source view, at build time:
//
//   node source.mjs NPM_DIR SOURCE SHOWN_NAME OUTPUT_BASE
//
// writes OUTPUT_BASE (the file as it is, for plain text and download) and
// OUTPUT_BASE.json: { name, headers, html }, where html is one
// <span class="line"> a line, highlighted by highlight.js, and headers are
// the console library's public headers the file includes.
import { createRequire } from 'node:module';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const [npmDir, source, shownName, output] = process.argv.slice(2);
const require = createRequire(path.join(npmDir, 'package.json'));
const hljs = require('highlight.js/lib/core');
hljs.registerLanguage('cpp', require('highlight.js/lib/languages/cpp'));

// highlight.js's markup is text and <span class="…"> … </span>, spans that
// may run over several lines (a block comment): each line closes the spans
// still open at its end and opens them again at the start of the next.
function splitLines(html) {
  const lines = [];
  const open = [];
  let line = '';
  for (const piece of html.split(/(<span [^>]*>|<\/span>|\n)/)) {
    if (piece === '\n') {
      lines.push(line + '</span>'.repeat(open.length));
      line = open.join('');
    } else {
      if (piece.startsWith('<span ')) open.push(piece);
      else if (piece === '</span>') open.pop();
      line += piece;
    }
  }
  lines.push(line);
  return lines;
}

const text = readFileSync(source, 'utf8');
const html = hljs.highlight(text, { language: 'cpp', ignoreIllegals: true }).value;
let lines = splitLines(html);
// A file's last line break ends its last line rather than starting another.
const ended = text.endsWith('\n');
if (ended) lines.pop();
const marked = lines
  .map((line, i) => `<span class="line" data-line="${i + 1}">${line}</span>`)
  .join('\n') + (ended ? '\n' : '');

const headers = [...text.matchAll(/^\s*#\s*include\s*<(console\/[A-Za-z0-9_]+\.h)>/gm)]
  .map(match => match[1]);

mkdirSync(path.dirname(output), { recursive: true });
writeFileSync(output, text);
writeFileSync(`${output}.json`, JSON.stringify({ name: shownName, headers, html: marked }));
