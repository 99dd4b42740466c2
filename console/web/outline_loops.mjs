// The compiler's launcher for a program whose loops get functions of their
// own on the page (outline_loops.cmake):
//
//     node outline_loops.mjs OPT COMPILER ARGUMENTS...
//
// runs the compile it is given with bitcode as its output, LLVM's
// loop-extract over that bitcode twice (each loop of a function, then each
// loop inside such a loop), and then the compiler's code generation alone,
// with the optimization flags of the compile, into the object asked for.
import { execFileSync } from 'node:child_process';
import { rmSync } from 'node:fs';

const [opt, compiler, ...compile] = process.argv.slice(2);
const at = compile.indexOf('-o');
if (!opt || !compiler || at < 0 || at + 1 >= compile.length) {
  console.error('usage: outline_loops.mjs OPT COMPILER ARGUMENTS... -o OBJECT ...');
  process.exit(2);
}
const object = compile[at + 1];
const bitcode = `${object}.bc`;
const run = (program, args) => execFileSync(program, args, { stdio: 'inherit' });

try {
  run(compiler, [...compile.slice(0, at), '-o', bitcode, ...compile.slice(at + 2), '-emit-llvm']);
  run(opt, ['-passes=loop-extract,loop-extract', bitcode, '-o', bitcode]);
  // The bitcode is optimized already: only flags that shape the code go on.
  const shaping = compile.filter(arg => /^-(O|f|m|g)/.test(arg));
  run(compiler, [...shaping, '-Xclang', '-disable-llvm-optzns', '-c', bitcode, '-o', object]);
} catch (error) {
  rmSync(object, { force: true });
  process.exit(typeof error.status === 'number' && error.status ? error.status : 1);
} finally {
  rmSync(bitcode, { force: true });
}
