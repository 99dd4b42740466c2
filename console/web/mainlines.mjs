// Copies a program's object file so that the lines of its main stay with
// main in a link that wraps main (wrapped_main.cpp):
//
//   node mainlines.mjs INPUT.o OUTPUT.o
//
// The linker's --wrap sends every reference to __original_main to the
// wrapper, the debugging information's too, so main's lines would be taken
// for the wrapper's. The copy gives main a second, local name, which is not
// wrapped, and points the debugging information at it. Its code is the
// same to the byte.
import { readFileSync, writeFileSync } from 'node:fs';

import { Reader } from './wasm_reader.mjs';

const [input, output] = process.argv.slice(2);
const bytes = readFileSync(input);


const uleb = value => {
  const out = [];
  do {
    let byte = value % 128;
    value = Math.floor(value / 128);
    if (value > 0) byte |= 0x80;
    out.push(byte);
  } while (value > 0);
  return Buffer.from(out);
};
const sleb = value => {
  const out = [];
  for (;;) {
    const byte = Number(value & 0x7fn);
    value >>= 7n;
    if ((value === 0n && !(byte & 0x40)) || (value === -1n && byte & 0x40)) {
      out.push(byte);
      return Buffer.from(out);
    }
    out.push(byte | 0x80);
  }
};
const nameBytes = text => Buffer.concat([uleb(Buffer.byteLength(text)), Buffer.from(text)]);

// The sections, each with its name if it is a custom one.
const sections = [];
for (const r = new Reader(bytes, 8); r.at < bytes.length;) {
  const start = r.at;
  const id = r.buffer[r.at++];
  const size = r.uleb();
  const payload = r.at;
  const name = id === 0 ? new Reader(bytes, payload).name() : '';
  sections.push({ id, name, start, payload, end: payload + size });
  r.at = payload + size;
}

// The symbol table, in the "linking" section: main's symbol, and a local
// one for the same function added at its end.
const linking = sections.find(s => s.id === 0 && s.name === 'linking');
const r = new Reader(bytes, linking.payload);
r.name();
const version = r.uleb();
const parts = [];
let mainSymbol = -1, added = -1;
while (r.at < linking.end) {
  const type = bytes[r.at++];
  const size = r.uleb();
  const end = r.at + size;
  if (type !== 8) {
    parts.push(Buffer.concat([Buffer.from([type]), uleb(size), bytes.subarray(r.at, end)]));
    r.at = end;
    continue;
  }
  const count = r.uleb();
  const from = r.at;
  let mainFunction = -1;
  for (let i = 0; i < count; ++i) {
    const kind = bytes[r.at++];
    const flags = r.uleb();
    const undefined = flags & 0x10;
    if (kind === 0 || kind === 2 || kind === 4 || kind === 5) {
      const index = r.uleb();
      if (!undefined || flags & 0x40) {
        const name = r.name();
        if (kind === 0 && !undefined && name === '__original_main') {
          mainSymbol = i;
          mainFunction = index;
        }
      }
    } else if (kind === 1) {
      r.name();
      if (!undefined) {
        r.uleb();
        r.uleb();
        r.uleb();
      }
    } else if (kind === 3) {
      r.uleb();
    }
  }
  const symbols = bytes.subarray(from, end);
  if (mainSymbol < 0) {
    parts.push(Buffer.concat([Buffer.from([type]), uleb(size), bytes.subarray(end - size, end)]));
  } else {
    added = count;
    // A local, hidden function symbol: the linker wraps no local name.
    const local = Buffer.concat([Buffer.from([0]), uleb(0x02 | 0x04), uleb(mainFunction),
      nameBytes('__original_main.lines')]);
    const payload = Buffer.concat([uleb(count + 1), symbols, local]);
    parts.push(Buffer.concat([Buffer.from([type]), uleb(payload.length), payload]));
  }
  r.at = end;
}
if (mainSymbol < 0) {
  writeFileSync(output, bytes);
  process.exit(0);
}

const section = (id, payload) => Buffer.concat([Buffer.from([id]), uleb(payload.length), payload]);
const rebuilt = new Map();
rebuilt.set(linking, section(0, Buffer.concat([nameBytes('linking'), uleb(version), ...parts])));

// The relocations of the debugging sections that name main name the local
// symbol instead; those of the code keep the wrapped one.
const withAddend = new Set([3, 4, 5, 8, 9, 11, 14, 15, 16, 17, 21, 22, 23, 25]);
for (const s of sections) {
  if (s.id !== 0 || !s.name.startsWith('reloc.')) continue;
  const target = new Reader(bytes, s.payload);
  target.name();
  const sectionIndex = target.uleb();
  const relocated = sections[sectionIndex];
  if (!relocated || relocated.id !== 0 || !relocated.name.startsWith('.debug')) continue;
  const count = target.uleb();
  const entries = [];
  for (let i = 0; i < count; ++i) {
    const type = target.uleb();
    const offset = target.uleb();
    let index = target.uleb();
    const addend = withAddend.has(type) ? target.sleb() : null;
    if (index === mainSymbol && (type === 8 || type === 22)) index = added;
    entries.push(Buffer.concat([uleb(type), uleb(offset), uleb(index), addend === null ? Buffer.alloc(0) : sleb(addend)]));
  }
  rebuilt.set(s, section(0, Buffer.concat([nameBytes(s.name), uleb(sectionIndex), uleb(count), ...entries])));
}

writeFileSync(output, Buffer.concat([bytes.subarray(0, 8),
  ...sections.map(s => rebuilt.get(s) ?? bytes.subarray(s.start, s.end))]));
