// Reads the LEB128 numbers, byte runs and names of a WebAssembly module or
// object file from `at` on, for the page's build scripts (lines.mjs,
// mainlines.mjs).
export class Reader {
  constructor(buffer, at = 0) {
    this.buffer = buffer;
    this.at = at;
  }
  uleb() {
    let value = 0, shift = 0, byte;
    do {
      byte = this.buffer[this.at++];
      value += (byte & 0x7f) * 2 ** shift;
      shift += 7;
    } while (byte & 0x80);
    return value;
  }
  sleb() {
    let value = 0n, shift = 0n, byte;
    do {
      byte = this.buffer[this.at++];
      value |= BigInt(byte & 0x7f) << shift;
      shift += 7n;
    } while (byte & 0x80);
    if (byte & 0x40) value -= 1n << shift;
    return value;
  }
  bytes(n) {
    const part = this.buffer.subarray(this.at, this.at + n);
    this.at += n;
    return part;
  }
  name() {
    return new TextDecoder().decode(this.bytes(this.uleb()));
  }
}
