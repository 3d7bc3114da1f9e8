// Many trovlet command lines in one process: trovlet_batch, built beside the
// trovlet binary (tests/batch/trovlet_batch.cpp). The sanitized program spends
// most of a short run starting and ending, so the sweep hands each fixture's
// runs to one batch; where no trovlet_batch stands beside the binary, each
// command line is a process of its own, as before.

import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

import { run } from './child.mjs';
import { SANITIZER } from './productions.mjs';

const RUN_TIME_LIMIT_MS = 300_000;

export function batchProgram(trovlet) {
  const beside = path.join(path.dirname(trovlet), 'trovlet_batch');
  return existsSync(beside) ? beside : null;
}

function readIfThere(file) {
  return existsSync(file) ? readFileSync(file, 'utf8') : '';
}

// Runs `runs` ([{ args, cwd }]) and resolves to one result per run, as
// child.mjs's run() gives them ({ status, signal, stdout, stderr, timedOut,
// error }), and the batch's own failures. A run that ends the batch (a
// sanitizer report, a signal, the time limit) is that run's result, and the
// batch goes on after it. A batch that fails at its end (a leak found at
// exit) has its runs taken again one process each, so that the run at fault
// is named; where none fails alone, the batch's report is the failure.
export async function runBatch({ trovlet, batch, env }, runs, scratch) {
  const results = new Array(runs.length);
  const failures = [];
  if (!batch) {
    for (const [i, r] of runs.entries()) results[i] = await run(trovlet, r.args, { cwd: r.cwd, env, timeoutMs: RUN_TIME_LIMIT_MS });
    return { results, failures };
  }
  for (let from = 0, part = 0; from < runs.length; part++) {
    const dir = path.join(scratch, String(part));
    mkdirSync(dir, { recursive: true });
    const pending = runs.slice(from).map((r, k) => ({
      cwd: r.cwd,
      args: r.args,
      stdout: path.join(dir, `${from + k}.out`),
      stderr: path.join(dir, `${from + k}.err`),
    }));
    const list = path.join(dir, 'runs.json');
    const statusFile = path.join(dir, 'status');
    writeFileSync(list, JSON.stringify(pending));
    // A batch is given a minute a run, and no less than one run alone: a
    // loaded machine slows every run, and a batch that ends at its limit
    // fails the run it was in.
    const limit = Math.max(RUN_TIME_LIMIT_MS, 60_000 * pending.length);
    const ended = await run(batch, [list, statusFile], { env, timeoutMs: limit });
    if (ended.error) {
      for (let i = from; i < runs.length; i++) results[i] = ended;
      break;
    }
    const statuses = new Map(
      readIfThere(statusFile)
        .split('\n')
        .filter(Boolean)
        .map((line) => line.split(' ').map(Number)),
    );
    let done = 0;
    while (done < pending.length && statuses.has(done)) {
      const p = pending[done];
      results[from + done] = { status: statuses.get(done), signal: null, stdout: readIfThere(p.stdout), stderr: readIfThere(p.stderr), timedOut: false, error: null };
      done++;
    }
    if (done < pending.length) {
      const p = pending[done];
      results[from + done] = { ...ended, stdout: readIfThere(p.stdout), stderr: readIfThere(p.stderr) + ended.stderr };
      from += done + 1;
      continue;
    }
    if (ended.status !== 0 || ended.signal || ended.timedOut) {
      const alone = await runBatch({ trovlet, batch: null, env }, runs.slice(from), scratch);
      alone.results.forEach((r, k) => {
        results[from + k] = r;
      });
      if (!alone.results.some((r) => SANITIZER.test(r.stderr))) {
        failures.push(`trovlet_batch ended with ${ended.signal ?? `status ${ended.status}`} after its runs, which pass one by one:\n${ended.stderr}`);
      }
    }
    from = runs.length;
  }
  return { results, failures };
}
