// TLA+ modules and their TLC configurations: SANY parses and resolves each
// module; where a configuration stands beside it (same name, extension .cfg),
// TLC model-checks the pair. TLC finding a property violated or a deadlock is
// a fact about the model and passes; TLC refusing the module or the
// configuration fails.

import { copyFileSync, mkdirSync, rmSync } from 'node:fs';
import path from 'node:path';

import { brief, checkerMain, eachItem, jobs, readText } from '../lib/checker_main.mjs';
import { describeEnd, run } from '../lib/child.mjs';
import { tlaToolsDir, workDir } from '../lib/paths.mjs';

const TLC_TIME_LIMIT_MS = 300_000;
const TLC_ACCEPTED = new Set([0, 10, 11, 12, 13, 14]); // success, assumption, deadlock, safety, liveness, assert

const tools = tlaToolsDir();
if (!tools) throw new Error('TLA+ tools not found (../shared/tools/tla or TROVLET_TLA_TOOLS)');

// The lines of a tool's report that say what went wrong.
function errorLines(output) {
  const lines = output.split('\n').filter((l) => l.trim() !== '' && !/^(Finished in|Starting\.\.\.|Running )/.test(l));
  const start = lines.findIndex((l) => /\*\*\* ?Parse Error|Semantic errors:|Fatal errors|Could not parse|Lexical error|^Error:/.test(l));
  return brief(lines.slice(Math.max(0, start)).join('\n'), 8);
}

await checkerMain('SANY and TLC (tla2tools 2.20)', async (items) => {
  const dir = path.join(workDir, 'tla');
  rmSync(dir, { recursive: true, force: true });
  let n = 0;
  // Each module in a directory of its own: one Java process per tool run, several at once.
  return eachItem(items, async (item) => {
    const stage = path.join(dir, String(n++));
    mkdirSync(stage, { recursive: true });
    readText(item.file); // UTF-8 without a byte-order mark
    const module = path.basename(item.file);
    copyFileSync(item.file, path.join(stage, module));
    const sany = async () => {
      const r = await run(path.join(tools, 'sany'), [module], { cwd: stage, timeoutMs: 300_000 });
      return r.status === 0 ? null : `SANY rejected the module (${describeEnd(r, 'sany')}):\n${errorLines(r.stdout + r.stderr)}`;
    };
    if (!item.cfg) return sany();
    // TLC parses and resolves the module with SANY before it checks anything,
    // so a pair TLC accepts needs no SANY run of its own (a Java start); when
    // TLC refuses, SANY tells whether the module is at fault.
    const config = `${path.basename(module, '.tla')}.cfg`;
    copyFileSync(item.cfg, path.join(stage, config));
    const tlc = await run(
      path.join(tools, 'tlc'),
      // No trace-exploration module, whose trace modules TLC would parse at every start.
      ['-workers', '1', '-noGenerateSpecTE', '-metadir', path.join(stage, 'states'), '-config', config, module],
      { cwd: stage, timeoutMs: TLC_TIME_LIMIT_MS },
    );
    if (!tlc.timedOut && TLC_ACCEPTED.has(tlc.status)) return null;
    return (
      (await sany()) ??
      `TLC rejected ${path.basename(item.cfg)} with the module (${describeEnd(tlc, 'tlc')}):\n${errorLines(tlc.stdout + tlc.stderr)}`
    );
  }, jobs());
});
