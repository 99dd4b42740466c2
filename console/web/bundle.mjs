// The page's scripts as one file, for one request instead of one a module
// (on a slow network each request waits its turn for a connection):
//
//   node bundle.mjs page/app.js OUTPUT
//
// Each module becomes a function scope, in the order their imports need,
// that hands its exports on as live bindings. Only the forms these modules
// use are taken: `import { a, b as c } from './x.js'`, `import * as x from
// './x.js'` and `export` before a declaration, and a module loaded later by
// its address in the page's folder (`import(new URL('x.js',
// document.baseURI).href)`), which stays a file of its own; any other import
// or export stops the build, so that nothing is bundled wrong.
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const [entry, output] = process.argv.slice(2);
const importLine = /^import\s+(?:\{([^}]*)\}|\*\s+as\s+(\w+))\s+from\s+'(\.\/[\w-]+\.js)';[ \t]*$/;
const exportLine = /^export\s+(?:async\s+)?(?:function\*?|class|const|let|var)\s+(\w+)/;

const order = [];   // modules, each after those it imports
const seen = new Set();
function add(file) {
  if (seen.has(file)) return;
  seen.add(file);
  const lines = readFileSync(file, 'utf8').split('\n');
  const imports = [], exports = [], body = [];
  for (const [i, line] of lines.entries()) {
    const where = `${path.basename(file)}:${i + 1}`;
    if (/^import\b/.test(line)) {
      const found = line.match(importLine);
      if (!found) throw new Error(`${where}: an import this bundler does not take: ${line}`);
      const dependency = path.join(path.dirname(file), found[3]);
      imports.push({ dependency, names: found[1], all: found[2] });
      add(dependency);
      body.push('');
    } else if (/^export\b/.test(line)) {
      const found = line.match(exportLine);
      if (!found) throw new Error(`${where}: an export this bundler does not take: ${line}`);
      exports.push(found[1]);
      body.push(line.replace(/^export\s+/, ''));
    } else {
      // A module loaded later is named by its full address, from the page's
      // own folder; any other dynamic import would resolve against the bundle's.
      const later = /\bimport\(new URL\('[\w-]+\.js', document\.baseURI\)\.href\)/g;
      if (/\bimport\s*\(|\bimport\.meta\b/.test(line.replace(later, '')))
        throw new Error(`${where}: a dynamic import, which would resolve against another address`);
      body.push(line);
    }
  }
  order.push({ file, imports, exports, body });
}
add(path.resolve(entry));

const scope = file => `module_${path.basename(file, '.js').replace(/\W/g, '_')}`;
const parts = [`// The page's scripts (${order.map(m => path.basename(m.file)).join(', ')}), made one by bundle.mjs.`];
for (const { file, imports, exports, body } of order) {
  const taken = imports.map(({ dependency, names, all }) => all
    ? `const ${all} = ${scope(dependency)};`
    : `const { ${names.split(',').map(name => name.trim()).filter(Boolean)
      .map(name => name.replace(/^(\w+)\s+as\s+(\w+)$/, '$1: $2')).join(', ')} } = ${scope(dependency)};`);
  const handed = exports.map(name => `get ${name}() { return ${name}; }`).join(', ');
  parts.push(`// ${path.basename(file)}\nconst ${scope(file)} = (() => {\n${taken.join('\n')}\n` +
    `${body.join('\n')}\nreturn { ${handed} };\n})();`);
}
writeFileSync(output, `${parts.join('\n\n')}\n`);
