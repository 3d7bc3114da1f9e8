#!/usr/bin/env node
// The consumer-validity stage: every output trovlet writes is fed to the real
// program that reads it. See README.md beside this file.
//
//   node tests/consumers/run.mjs [--trovlet BIN] [--jobs N] [--no-sweep]
//   node tests/consumers/run.mjs FILE...      (only these files, by their kind)

import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { brief } from './lib/checker_main.mjs';
import { batchProgram, runBatch } from './lib/batch.mjs';
import { describeEnd, limiter, mapLimited, run } from './lib/child.mjs';
import { caseInputFiles, fixtureKey, goldenCases, goldenOutputs } from './lib/goldens.mjs';
import { checkerScript, KINDS, kindOfFile } from './lib/kinds.mjs';
import { consumersDir, relativeToRepo, repoRoot, workDir } from './lib/paths.mjs';
import { describeProduction, productionOutcome, productionTable, SANITIZER, trovletEnv } from './lib/productions.mjs';

const inCI = process.env.CI === 'true';

function parseArguments(argv) {
  const options = { trovlet: null, jobs: os.availableParallelism?.() ?? os.cpus().length, sweep: true, files: [] };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '--trovlet') options.trovlet = path.resolve(argv[++i]);
    else if (a === '--jobs') options.jobs = Math.max(1, Number(argv[++i]) || 1);
    else if (a === '--no-sweep') options.sweep = false;
    else if (a.startsWith('-')) throw new Error(`unknown option ${a}`);
    else options.files.push(path.resolve(a));
  }
  if (!options.trovlet) {
    options.trovlet = ['build/test/trovlet', 'build/release/trovlet'].map((p) => path.join(repoRoot, p)).find(existsSync) ?? null;
  }
  return options;
}

// ---- outputs ---------------------------------------------------------------

// What one stage run has to say: outputs to read, and the runs that failed or
// were skipped before any reader saw them.
const outputs = []; // { file, display, kind?, broken? }
const failures = []; // { what, message }
const skipped = []; // texts
let skippedCount = 0;
const refused = []; // the sweep's runs that refused a model as its check foretold
let passed = 0;

const EXAMPLES = path.join(repoRoot, 'examples');

function displayArgs(production, inputsText) {
  const relative = { ...production, args: production.args.map((a) => (path.isAbsolute(a) ? relativeToRepo(a) : a)) };
  return describeProduction(relative, inputsText);
}

// The example model's sources, in name order.
function exampleSources(dir = EXAMPLES) {
  return readdirSync(dir, { withFileTypes: true })
    .sort((a, b) => (a.name < b.name ? -1 : 1))
    .flatMap((e) => (e.isDirectory() ? exampleSources(path.join(dir, e.name)) : e.name.endsWith('.trov') ? [path.join(dir, e.name)] : []));
}

// Runs the production table on examples/; hands back the rows that worked.
// The diff compares the model with its first source file alone, and the
// one-entity reports take the first entity declared. The rows go to `jobs`
// trovlet_batch processes (lib/batch.mjs), every `jobs`-th row to each.
async function produceFromExamples(trovlet, jobs) {
  const sources = exampleSources();
  const entity = sources.map((f) => /^entity\s+([A-Za-z_][A-Za-z0-9_]*)/m.exec(readFileSync(f, 'utf8'))?.[1]).find(Boolean);
  const table = productionTable({ diffBase: sources[0] ?? EXAMPLES, entity });
  const runner = { trovlet, batch: batchProgram(trovlet), env: trovletEnv() };
  const dirOf = (i) => path.join(workDir, 'examples', String(i));
  const results = new Array(table.length);
  const shares = Array.from({ length: Math.min(jobs, table.length) }, (_, k) => table.map((p, i) => i).filter((i) => i % jobs === k));
  await Promise.all(
    shares.map(async (rows, k) => {
      const runs = rows.map((i) => {
        mkdirSync(dirOf(i), { recursive: true });
        return { args: [...table[i].args, EXAMPLES], cwd: dirOf(i) };
      });
      const { results: ran, failures: batchFailures } = await runBatch(runner, runs, path.join(workDir, 'examples-batch', String(k)));
      for (const message of batchFailures) failures.push({ what: 'the productions of examples/', message });
      rows.forEach((i, n) => {
        results[i] = productionOutcome(table[i], dirOf(i), ran[n]);
      });
    }),
  );
  const unbuilt = new Map();
  const built = [];
  table.forEach((p, i) => {
    const r = results[i];
    const what = displayArgs(p, 'examples/');
    if (r.state === 'unbuilt') {
      const key = p.args[0];
      unbuilt.set(key, [...(unbuilt.get(key) ?? []), displayArgs(p, '').replace(/^trovlet \S+ /, '').trim()]);
    } else if (r.state === 'failed') {
      failures.push({ what, message: r.message });
    } else {
      built.push(p);
      for (const o of r.outputs) outputs.push({ ...o, display: `${what} -> ${path.relative(path.join(workDir, 'examples', String(i)), o.file)}` });
    }
  });
  for (const [command, variants] of unbuilt) {
    const all = table.filter((p) => p.args[0] === command).length;
    const which = variants.length === all ? `all ${all} runs` : variants.join('; ');
    skipped.push(`not implemented yet: ${command} (${which})`);
    skippedCount += variants.length;
  }
  return built;
}

// Runs the working wide productions on the model of every golden case that
// checks clean, so that each emitter meets the other emitters' fixtures too.
// Each fixture's check and productions go to one trovlet_batch process
// (lib/batch.mjs), `jobs` fixtures at a time; the productions of a model
// that does not check clean are left unread.
async function produceFromFixtures(trovlet, jobs, built) {
  const rows = built.filter((p) => p.wide);
  if (rows.length === 0) return 0;
  const seenFixtures = new Set();
  const fixtures = goldenCases().filter((c) => {
    if (c.command.command === 'fmt' || c.command.inputs.length === 0) return false;
    const key = fixtureKey(c);
    if (seenFixtures.has(key)) return false;
    seenFixtures.add(key);
    return true;
  });
  const runner = { trovlet, batch: batchProgram(trovlet), env: trovletEnv() };
  const swept = await mapLimited(fixtures, jobs, async (c, n) => {
    const dir = path.join(workDir, 'sweep', String(n));
    const model = path.join(dir, 'model');
    for (const f of caseInputFiles(c)) {
      const target = path.join(model, path.relative(c.dir, f));
      mkdirSync(path.dirname(target), { recursive: true });
      writeFileSync(target, readFileSync(f));
    }
    const inputs = c.command.inputs.map((i) => path.resolve(model, i));
    const runs = [{ args: ['check', ...inputs], cwd: model }];
    rows.forEach((p, i) => {
      const cwd = path.join(dir, String(i));
      mkdirSync(cwd, { recursive: true });
      runs.push({ args: [...p.args, ...inputs], cwd });
    });
    const { results, failures: batchFailures } = await runBatch(runner, runs, path.join(dir, 'batch'));
    for (const message of batchFailures) failures.push({ what: `the model of tests/cases/${c.name}`, message });
    if (SANITIZER.test(results[0].stderr)) failures.push({ what: `trovlet check on the model of tests/cases/${c.name}`, message: brief(results[0].stderr, 8) });
    // A model with errors: no command would write anything.
    if (results[0].status !== 0) return null;
    return rows.map((p, i) => productionOutcome(p, runs[i + 1].cwd, results[i + 1], results[0]));
  });
  let used = 0;
  swept.forEach((results, n) => {
    if (results === null) return;
    used++;
    const fixture = `the model of tests/cases/${fixtures[n].name}`;
    results.forEach((r, i) => {
      const what = displayArgs(rows[i], fixture);
      if (r.state === 'failed') failures.push({ what, message: r.message });
      if (r.state === 'refused') refused.push(what);
      if (r.state !== 'ok') return;
      for (const o of r.outputs) {
        outputs.push({ ...o, display: `${what} -> ${path.relative(path.join(workDir, 'sweep', String(n), String(i)), o.file)}` });
      }
    });
  });
  return used;
}

function brokenFixtures() {
  const root = path.join(consumersDir, 'broken');
  const found = [];
  for (const kind of KINDS) {
    const dir = path.join(root, kind.id);
    if (!existsSync(dir)) continue;
    for (const name of readdirSync(dir).sort()) {
      const file = path.join(dir, name);
      found.push({ file, display: relativeToRepo(file), kind: kind.id, broken: true });
    }
  }
  return found;
}

// ---- readers ---------------------------------------------------------------

// TLA+ modules travel with the TLC configuration of the same name beside them.
let pairCopies = 0;
function pairTla(items) {
  const byStem = new Map();
  for (const item of items) {
    const stem = item.file.replace(/\.(tla|cfg)$/, '');
    byStem.set(stem, { ...(byStem.get(stem) ?? {}), [path.extname(item.file).slice(1)]: item });
  }
  const units = [];
  const seen = new Set();
  for (const { tla, cfg } of byStem.values()) {
    if (!tla) {
      failures.push({ what: cfg.display, message: 'a TLC configuration without its module (.tla of the same name) beside it' });
      continue;
    }
    // A pair equal to one read already (the same file name, module and
    // configuration) would give TLC the same run again.
    if (!tla.broken) {
      const hash = createHash('sha256').update(path.basename(tla.file)).update('\0').update(readFileSync(tla.file));
      if (cfg) hash.update('\0').update(readFileSync(cfg.file));
      const key = `${cfg ? 'pair' : 'module'}:${hash.digest('hex')}`;
      if (seen.has(key)) {
        pairCopies++;
        continue;
      }
      seen.add(key);
    }
    units.push({ ...tla, cfg: cfg?.file ?? null, display: cfg ? `${tla.display} (+ .cfg)` : tla.display });
  }
  return units;
}

// A reader's message on one line: its first lines, and its last when it is longer.
function oneLine(message) {
  const lines = message.split('\n').map((l) => l.trim()).filter((l) => l && !/^-*\^$/.test(l));
  return (lines.length > 3 ? [...lines.slice(0, 2), '...', lines.at(-1)] : lines).join(' | ');
}

// Runs one checker process over `units`: its report, or why it gave none.
async function runChecker(kind, units, chunk, jobs) {
  const started = Date.now();
  const list = path.join(workDir, `${kind.id}.${chunk}.items.json`);
  writeFileSync(list, JSON.stringify(units.map(({ file, cfg }) => ({ file, cfg }))));
  const result = await run(process.execPath, [path.join(consumersDir, 'checkers', checkerScript(kind)), list], {
    env: { ...process.env, TROVLET_CONSUMERS_JOBS: String(jobs) },
    timeoutMs: 1_800_000,
  });
  try {
    const report = JSON.parse(result.stdout);
    if (result.status === 0 && report.results.length === units.length) return { ...report, ms: Date.now() - started };
  } catch {
    // told below
  }
  return `${describeEnd(result, `the ${kind.id} reader`)}: ${brief(result.stderr, 10)}`;
}

async function readKind(kind, items, jobs, slots) {
  const units = kind.id === 'tla' ? pairTla(items) : items;
  if (units.length === 0) return null;
  const missing = kind.missing();
  if (missing) {
    if (inCI) for (const u of units) failures.push({ what: u.display, message: `no reader: ${missing}` });
    else {
      skipped.push(`${kind.id}: ${units.length} file(s) not read: ${missing}`);
      skippedCount += units.length;
    }
    return null;
  }
  // A slow reader with many files gets several processes.
  const chunks = kind.split ? Math.min(jobs, Math.ceil(units.length / 8)) : 1;
  const size = Math.ceil(units.length / chunks);
  const parts = Array.from({ length: chunks }, (_, c) => units.slice(c * size, (c + 1) * size));
  const reports = await Promise.all(parts.map((part, c) => slots(() => runChecker(kind, part, c, jobs))));
  const failed = reports.find((r) => typeof r === 'string');
  if (failed !== undefined) {
    for (const u of units) failures.push({ what: u.display, message: failed });
    return null;
  }
  const report = { reader: reports[0].reader, results: reports.flatMap((r) => r.results) };
  let accepted = 0;
  let rejectedBroken = 0;
  units.forEach((u, i) => {
    const r = report.results[i];
    if (u.broken) {
      if (r.ok) failures.push({ what: u.display, message: `${report.reader} accepted this deliberately broken ${kind.what}` });
      else {
        rejectedBroken++;
        passed++;
        console.log(`  rejected as it should: ${u.display}: ${oneLine(r.message)}`);
      }
    } else if (r.ok) {
      accepted++;
      passed++;
    } else {
      failures.push({ what: u.display, message: `${report.reader} rejected this ${kind.what}:\n${r.message}` });
    }
  });
  const seconds = (reports.reduce((sum, r) => sum + r.ms, 0) / 1000).toFixed(1);
  return `${kind.id}: ${accepted} accepted, ${rejectedBroken} broken fixture(s) rejected (${report.reader}; ${seconds} s)`;
}

// ---- main ------------------------------------------------------------------

async function main() {
  const options = parseArguments(process.argv.slice(2));
  rmSync(workDir, { recursive: true, force: true });
  mkdirSync(workDir, { recursive: true });
  const started = Date.now();

  if (options.files.length > 0) {
    for (const file of options.files) outputs.push({ file, display: relativeToRepo(file) });
  } else {
    if (!options.trovlet || !existsSync(options.trovlet)) throw new Error('no trovlet binary: build it first, or pass --trovlet BIN');
    const cases = goldenCases();
    outputs.push(...goldenOutputs(cases, path.join(workDir, 'golden-stdout')));
    const built = await produceFromExamples(options.trovlet, options.jobs);
    const examplesDone = Date.now();
    const fixtures = options.sweep ? await produceFromFixtures(options.trovlet, options.jobs, built) : 0;
    const seconds = (from, to = Date.now()) => ((to - from) / 1000).toFixed(1);
    console.log(
      `consumers: outputs of ${cases.length} golden cases, of examples/ (${seconds(started, examplesDone)} s) ` +
        `and of ${fixtures} golden fixture model(s) (${seconds(examplesDone)} s)`,
    );
    for (const what of refused) console.log(`consumers: refused, as check foretold: ${what}`);
    outputs.push(...brokenFixtures());
    for (const kind of KINDS) {
      if (!outputs.some((o) => o.kind === kind.id && o.broken)) {
        failures.push({ what: `tests/consumers/broken/${kind.id}/`, message: 'no deliberately broken fixture for this kind' });
      }
    }
  }

  const byKind = new Map(KINDS.map((k) => [k.id, []]));
  const unread = [];
  for (const o of outputs) {
    let kind = o.kind;
    if (!kind) {
      try {
        kind = kindOfFile(o.file, () => readFileSync(o.file, 'utf8'));
      } catch (error) {
        failures.push({ what: o.display, message: error.message });
        continue;
      }
    }
    if (kind) byKind.get(kind).push({ ...o, kind });
    // Models, and TLC's own output that verify keeps, are no output to read.
    else if (!/\.(trov|tlc\.out)$/.test(o.file)) unread.push(o.display);
  }
  // Equal outputs of a kind are read once: a golden file, the example's and
  // a sweep's are often the same text. Broken fixtures are each read; TLA+
  // modules are read with the configuration beside them, once per equal pair
  // (pairTla).
  let copies = 0;
  for (const [id, items] of byKind) {
    if (id === 'tla') continue;
    const seen = new Set();
    byKind.set(
      id,
      items.filter((o) => {
        if (o.broken) return true;
        const key = createHash('sha256').update(readFileSync(o.file)).digest('hex');
        if (!seen.has(key)) return seen.add(key);
        copies++;
        return false;
      }),
    );
  }
  if (copies) console.log(`consumers: ${copies} output(s) equal to another of their kind, read once`);
  if (unread.length) {
    skipped.push(`no reader for ${unread.length} file(s): ${unread.join(', ')}`);
    skippedCount += unread.length;
  }

  const slots = limiter(options.jobs);
  const lines = await Promise.all(KINDS.map((kind) => readKind(kind, byKind.get(kind.id), options.jobs, slots)));
  if (pairCopies) console.log(`consumers: ${pairCopies} TLA+ pair(s) equal to another, read once`);
  for (const line of lines) if (line) console.log(line);
  for (const s of skipped) console.log(`skipped: ${s}`);
  for (const f of failures) console.log(`FAIL ${f.what}\n${f.message.replace(/^/gm, '    ')}`);
  console.log(`consumers: took ${((Date.now() - started) / 1000).toFixed(1)} s`);
  console.log(`consumers: ${passed} passed, ${failures.length} failed, ${skippedCount} skipped`);
  process.exitCode = failures.length > 0 ? 1 : 0;
}

main().catch((error) => {
  console.error(`consumers: ${error?.stack ?? error}`);
  process.exitCode = 1;
});
