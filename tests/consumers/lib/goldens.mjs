// The golden cases under tests/cases: the files their commands write
// (`written/`), the documents they print (`stdout` of list, lint and states
// in a document format), and their input models for the sweep.

import { createHash } from 'node:crypto';
import { copyFileSync, existsSync, mkdirSync, readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';

import { readCommand, splitCommand, stdoutKind, writtenKind } from './cmdline.mjs';
import { KINDS, kindById } from './kinds.mjs';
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
// document, and a written file whose extension names no reader, are copied
// into `stageDir` under a name with their kind's extension.
export function goldenOutputs(cases, stageDir) {
  const outputs = [];
  let staged = 0;
  const stage = (file, kind, display) => {
    const copy = path.join(stageDir, `${staged++}${kindById.get(kind).suffix}`);
    mkdirSync(stageDir, { recursive: true });
    copyFileSync(file, copy);
    outputs.push({ file: copy, display: `${display} (${kind})`, kind });
  };
  for (const c of cases) {
    const written = path.join(c.dir, 'written');
    const fallback = writtenKind(c.command);
    for (const file of existsSync(written) ? walk(written) : []) {
      const display = path.relative(repoRoot, file);
      const known = KINDS.some((k) => k.extensions.includes(path.extname(file).toLowerCase())) || /\.(ya?ml|trov)$/i.test(file);
      if (!known && fallback) stage(file, fallback, display);
      else outputs.push({ file, display });
    }
    const kind = stdoutKind(c.command);
    const stdout = path.join(c.dir, 'stdout');
    if (kind && existsSync(stdout) && statSync(stdout).size > 0) stage(stdout, kind, path.relative(repoRoot, stdout));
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
