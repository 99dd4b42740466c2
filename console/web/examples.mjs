// fxconvert's example rate files for the page, taken at build time from the
// README's section on them:
//
//   node examples.mjs README.md FOLDER
//
// writes FOLDER/currency1.txt and FOLDER/currency2.txt, each the indented
// block that follows the file's name there.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

const [readme, folder] = process.argv.slice(2);
const text = readFileSync(readme, 'utf8');
const section = text.split(/^## /m).find(part => part.startsWith('Rate files for fxconvert'));
if (!section) throw new Error(`${readme} has no section "Rate files for fxconvert"`);

mkdirSync(folder, { recursive: true });
for (const name of ['currency1.txt', 'currency2.txt']) {
  const block = section.match(new RegExp(`^\`${name.replace('.', '\\.')}\`\\n\\n((?: {4}.*\\n)+)`, 'm'));
  if (!block) throw new Error(`${readme} shows no example ${name}`);
  writeFileSync(path.join(folder, name), block[1].replace(/^ {4}/gm, ''));
}
