// The table from a program's code to the lines of its own file, at build
// time, for the page to mark where the program waits:
//
//   node lines.mjs SHIPPED.wasm MAPPED.wasm SOURCE_NAME OUTPUT.json
//
// MAPPED.wasm is the same link as SHIPPED.wasm with a source map beside it
// (MAPPED.wasm.map) and its functions' names; its code must be the shipped
// code byte for byte, or its offsets would point elsewhere, and the build
// fails. The table holds, for each function with code from SOURCE_NAME
// (pulsemon/pulsemon.cpp), its name and where each of its lines starts, and
// the names of the console library's functions a program calls:
//
//   { file, functions: [[index, name, [offset, line, offset, line, …]]], calls: { index: name } }
//
// Each offset counts from the one before it (the first from the module's
// start); line 0 is code from another file, inlined there.
import { readFileSync, writeFileSync } from 'node:fs';

import { Reader } from './wasm_reader.mjs';

const [shippedFile, mappedFile, sourceName, output] = process.argv.slice(2);


// A module's sections: id, name (of a custom one), and where it lies.
function sections(bytes) {
  const found = [];
  for (const r = new Reader(bytes, 8); r.at < bytes.length;) {
    const id = bytes[r.at++];
    const size = r.uleb();
    const start = r.at;
    found.push({ id, name: id === 0 ? r.name() : '', start, end: start + size });
    r.at = start + size;
  }
  return found;
}

const shipped = readFileSync(shippedFile);
const mapped = readFileSync(mappedFile);
const found = sections(mapped);
const reader = at => new Reader(mapped, at);
const code = found.find(s => s.id === 10);
const shippedCode = sections(shipped).find(s => s.id === 10);
if (!code || !shippedCode || code.start !== shippedCode.start ||
    Buffer.compare(mapped.subarray(0, code.end), shipped.subarray(0, shippedCode.end)) !== 0) {
  console.error(`${mappedFile}: its code is not that of ${shippedFile}; the lines would be wrong`);
  process.exit(1);
}

// Functions are numbered after the imported ones.
let imported = 0;
const imports = found.find(s => s.id === 2);
if (imports) {
  const r = reader(imports.start);
  for (let n = r.uleb(); n > 0; --n) {
    r.name();
    r.name();
    const kind = mapped[r.at++];
    if (kind === 0) {
      r.uleb();
      ++imported;
    } else if (kind === 1) {
      r.at++;
      const flags = r.uleb();
      r.uleb();
      if (flags & 1) r.uleb();
    } else if (kind === 2) {
      const flags = r.uleb();
      r.uleb();
      if (flags & 1) r.uleb();
    } else {
      r.at += 2;
    }
  }
}
const bodies = [];
{
  const r = reader(code.start);
  for (let n = r.uleb(), index = imported; n > 0; --n, ++index) {
    const size = r.uleb();
    bodies.push({ index, start: r.at, end: r.at + size });
    r.at += size;
  }
}

const names = new Map();
const nameSection = found.find(s => s.id === 0 && s.name === 'name');
if (nameSection) {
  const r = reader(nameSection.start);
  r.name();
  while (r.at < nameSection.end) {
    const kind = mapped[r.at++];
    const size = r.uleb();
    const end = r.at + size;
    if (kind === 1)
      for (let n = r.uleb(); n > 0; --n) names.set(r.uleb(), r.name());
    r.at = end;
  }
}

// The plain name a learner knows a function by, and its namespace: the name
// section's `(anonymous namespace)::beats(rhythm const&, int, int)` is beats,
// `console::ask<int, main::$_0>(…)` is console's ask.
function plainName(full) {
  if (/^(__wrap_|__real_)?(__original_)?main$/.test(full)) return ['', 'main'];
  let name = full.replaceAll('(anonymous namespace)::', '');
  // Template arguments and parameters may hold names of their own.
  for (let before = ''; before !== name;) {
    before = name;
    name = name.replace(/<[^<>]*>/g, '').replace(/\([^()]*\)/g, '');
  }
  // What stands before the name is its return type.
  const parts = name.trim().split(' ').pop().split('::');
  return [parts.slice(0, -1).join('::'), parts[parts.length - 1]];
}

// The source map's segments: offset, then file, line and column, each
// relative to the segment before (base-64 VLQ).
const map = JSON.parse(readFileSync(`${mappedFile}.map`, 'utf8'));
const own = map.sources.findIndex(file => file === sourceName || file.endsWith(`/${sourceName}`));
if (own < 0) {
  console.error(`${mappedFile}.map: no code from ${sourceName}`);
  process.exit(1);
}
const digits = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/';
const entries = [];
{
  let offset = 0, file = 0, line = 0;
  for (const segment of map.mappings.split(/[,;]/)) {
    if (!segment) continue;
    const fields = [];
    let value = 0, shift = 0;
    for (const ch of segment) {
      const d = digits.indexOf(ch);
      value += (d & 31) << shift;
      if (d & 32) {
        shift += 5;
      } else {
        fields.push(value & 1 ? -(value >>> 1) : value >>> 1);
        value = shift = 0;
      }
    }
    offset += fields[0];
    if (fields.length >= 4) {
      file += fields[1];
      line += fields[2];
    }
    entries.push({ offset, line: fields.length >= 4 && file === own ? line + 1 : 0 });
  }
}
entries.sort((a, b) => a.offset - b.offset);

const functions = [];
let next = 0;
for (const body of bodies) {
  while (next < entries.length && entries[next].offset < body.start) ++next;
  const inside = [];
  for (; next < entries.length && entries[next].offset < body.end; ++next) inside.push(entries[next]);
  if (!inside.some(entry => entry.line > 0)) continue;
  const steps = [];
  let last = 0, lastLine = -1;
  for (const { offset, line } of inside) {
    if (line === lastLine) continue;
    steps.push(offset - last, line);
    last = offset;
    lastLine = line;
  }
  functions.push([body.index, plainName(names.get(body.index) ?? '')[1], steps]);
}

// The console library's own operations, by which a wait is named.
const calls = {};
for (const [index, symbol] of names) {
  const [space, name] = plainName(symbol);
  if (space === 'console') calls[index] = name;
}

writeFileSync(output, JSON.stringify({ file: sourceName, functions, calls }));
