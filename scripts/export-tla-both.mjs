#!/usr/bin/env node
// scripts/export-tla-both.mjs TEST_DIR RELEASE_DIR MODEL...   (.ci/run)
//
// Exports each model's TLA+ module with the test build into TEST_DIR and
// with the Release build into RELEASE_DIR, under the same file name, for
// .ci/run to compare. The test build's exports go through trovlet_batch
// (tests/consumers/lib/batch.mjs), a share of them to each core: a
// sanitized trovlet per model spent most of its time starting and ending.
// A model the export refuses writes nothing with either build; a sanitizer
// report, or a batch that fails, ends this with status 1.

import os from 'node:os';
import path from 'node:path';
import { mkdtempSync, rmSync } from 'node:fs';

import { batchProgram, runBatch } from '../tests/consumers/lib/batch.mjs';
import { mapLimited, run } from '../tests/consumers/lib/child.mjs';
import { SANITIZER, trovletEnv } from '../tests/consumers/lib/productions.mjs';

const [testDir, releaseDir, ...models] = process.argv.slice(2);
const testBuild = path.resolve('build/test/trovlet');
const releaseBuild = path.resolve('build/release/trovlet');
const jobs = os.availableParallelism?.() ?? os.cpus().length;

// The module's file name: its folder's name, then its own.
function moduleName(model) {
  const trimmed = model.replace(/\/+$/, '');
  return `${path.basename(path.dirname(trimmed))}-${path.basename(trimmed, '.trov')}.tla`;
}
const exportArgs = (dir, model) => ['export', '--kind', 'tla', '--out', path.resolve(dir, moduleName(model)), model];

const scratch = mkdtempSync(path.join(os.tmpdir(), 'trovlet-export-both-'));
const runner = { trovlet: testBuild, batch: batchProgram(testBuild), env: trovletEnv() };
const shares = Array.from({ length: Math.min(jobs, models.length) }, (_, k) => models.filter((m, i) => i % jobs === k));
const faults = [];
try {
  await Promise.all([
    ...shares.map(async (share, k) => {
      const runs = share.map((model) => ({ cwd: process.cwd(), args: exportArgs(testDir, model) }));
      const { results, failures } = await runBatch(runner, runs, path.join(scratch, String(k)));
      faults.push(...failures);
      results.forEach((r, i) => {
        if (r.error || r.signal || r.timedOut || SANITIZER.test(r.stderr)) faults.push(`${share[i]}:\n${r.error ?? r.stderr}`);
      });
    }),
    mapLimited(models, jobs, (model) => run(releaseBuild, exportArgs(releaseDir, model))),
  ]);
} finally {
  rmSync(scratch, { recursive: true, force: true });
}
if (faults.length) {
  console.error(`export-tla-both: the test build's exports failed:\n${faults.join('\n')}`);
  process.exit(1);
}
