// The golden cases under tests/cases: the files their commands write
// (`written/`), the documents they print (`stdout` of list, lint and states
// in a document format), and their input models for the sweep.

import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';

import { EXTENSION_OF_KIND, readCommand, splitCommand, stdoutKind } from './cmdline.mjs';
import { repoRoot } from './paths.mjs';

export const casesDir = path.join(repoRoot, 'tests', 'cases');
const EXPECTATIONS = new Set(['cmd', 'stdout', 'stderr', 'status', 'readonly', 'written']);

function walk(dir, out = []) {
  for (const entry of readdirSync(dir, { withFileTypes: true }).sort((a, b) => (a.name < b.name ? -1 : 1))) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) walk(full, out);
    else if (entry.isFile()) out.push(full);
  }
  return out;
}

// Every case: { dir, name, command } with the command read from `cmd`.
export function goldenCases() {
  if (!existsSync(casesDir)) return [];
  return walk(casesDir)
    .filter((f) => path.basename(f) === 'cmd')
    .map((cmdFile) => {
      const dir = path.dirname(cmdFile);
      return { dir, name: path.relative(casesDir, dir), command: readCommand(splitCommand(readFileSync(cmdFile, 'utf8'))) };
    });
}

// The outputs recorded by the cases: [{ file, display, kind? }]. A printed
// document is copied into `stageDir` under a name with its kind's extension.
export function goldenOutputs(cases, stageDir) {
  const outputs = [];
  for (const c of cases) {
    const written = path.join(c.dir, 'written');
    if (existsSync(written)) for (const file of walk(written)) outputs.push({ file, display: path.relative(repoRoot, file) });
    const kind = stdoutKind(c.command);
    const stdout = path.join(c.dir, 'stdout');
    if (kind && existsSync(stdout) && statSync(stdout).size > 0) {
      const staged = path.join(stageDir, `${c.name.replaceAll(path.sep, '__')}${EXTENSION_OF_KIND[kind]}`);
      mkdirSync(stageDir, { recursive: true });
      copyFileSync(stdout, staged);
      outputs.push({ file: staged, display: `${path.relative(repoRoot, stdout)} (${kind})`, kind });
    }
  }
  return outputs;
}

// The input files of a case: everything but its expectations.
export function caseInputFiles(c) {
  return walk(c.dir).filter((f) => !EXPECTATIONS.has(path.relative(c.dir, f).split(path.sep)[0]));
}

// A key that is equal for two cases whose commands read the same model.
export function fixtureKey(c) {
  const hash = createHash('sha256');
  hash.update(JSON.stringify(c.command.inputs));
  for (const f of caseInputFiles(c)) {
    hash.update(`\0${path.relative(c.dir, f)}\0`);
    hash.update(readFileSync(f));
  }
  return hash.digest('hex');
}
