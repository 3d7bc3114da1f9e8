// The trovlet runs that produce every output kind from a model, and the
// running of one: a production's outputs are the files its "wrote" lines
// name, or its standard output when the command prints a document.

import { writeFileSync, existsSync } from 'node:fs';
import path from 'node:path';

import { brief } from './checker_main.mjs';
import { describeEnd } from './child.mjs';
import { kindById } from './kinds.mjs';

const DIAGRAM_KINDS = ['trov', 'boundaryless-graph', 'er', 'state', 'sequence', 'event-flow', 'diff', 'business-area', 'technical-area'];
const CSV_KINDS = ['actor', 'entity', 'matrix', 'api', 'api-matrix', 'screen-constraints', 'permission-callables', 'actor-permission-audit', 'business-inputs'];
const EXPORT_KINDS = ['openapi', 'asyncapi', 'dbml', 'json-schema', 'type-script-states', 'mermaid-er', 'plantuml-er', 'tla'];
const LIST_KINDS = [
  'actor', 'entity', 'requirement', 'adr', 'adr-impact', 'nfr', 'quality', 'constraint', 'concept', 'domain-object',
  'aggregate', 'value-object', 'buc', 'flow', 'step', 'usecase', 'field', 'system', 'api', 'dto',
  'permission-callables', 'actor-permission-audit', 'business-inputs',
];

// A production: `args` after the program name, without the inputs; `stdout`:
// the kind of the document it prints, if any; `problemsStatus`: exit status 1
// means findings (lint errors, "[error]" in a states report), not failure.
// `wide`: worth running on every golden fixture too, not only on examples/.
// `refusal`: the one failure a wide production may end in on a fixture, and
// only when `check` foretold it: exit status 1 with an error matching
// `error`, on a model whose `check` printed a warning matching `foretold`.
export function productionTable({ diffBase, entity }) {
  const rows = [];
  for (const kind of DIAGRAM_KINDS) {
    const base = kind === 'diff' ? ['--diff-base', diffBase] : [];
    for (const format of ['puml', 'mermaid']) rows.push({ args: ['diagram', '--kind', kind, '--format', format, ...base], wide: true });
  }
  for (const format of ['puml', 'mermaid']) {
    rows.push({ args: ['diagram', '--kind', 'trov', '--format', format, '--show-description'], wide: true });
    rows.push({ args: ['diagram', '--kind', 'boundaryless-graph', '--format', format, '--show-description'], wide: true });
  }
  // Images come through PlantUML itself; one of each shows the way there works.
  for (const format of ['svg', 'png']) rows.push({ args: ['diagram', '--kind', 'trov', '--format', format] });
  for (const kind of CSV_KINDS) rows.push({ args: ['csv', '--kind', kind], wide: true });
  for (const kind of EXPORT_KINDS) rows.push({ args: ['export', '--kind', kind], wide: kind !== 'tla', refusal: REFUSALS[kind] });
  for (const format of ['json', 'csv', 'type-script']) {
    rows.push({ args: ['states', '--format', format], stdout: format === 'type-script' ? 'typescript' : format, problemsStatus: true, wide: true });
    if (entity) rows.push({ args: ['states', '--format', format, '--entity', entity], stdout: format === 'type-script' ? 'typescript' : format, problemsStatus: true });
  }
  for (const format of ['json', 'csv']) {
    rows.push({ args: ['lint', '--format', format], stdout: format, problemsStatus: true, wide: true });
    for (const kind of LIST_KINDS) rows.push({ args: ['list', '--kind', kind, '--format', format], stdout: format });
  }
  return rows;
}

// Two APIs on a route OpenAPI takes as one: `check` warns, the export
// refuses rather than write a document that holds one of them.
const REFUSALS = {
  openapi: {
    error: /^Error: openapi export: OpenAPI holds one operation per method and path/m,
    foretold: /^warning: .*, which OpenAPI readers take as the route /m,
  },
};

const NOT_BUILT = 'is not implemented yet';
export const SANITIZER = /ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|SUMMARY: UndefinedBehaviorSanitizer/;

export function trovletEnv() {
  return {
    ...process.env,
    ASAN_OPTIONS: process.env.ASAN_OPTIONS ?? 'detect_leaks=1',
    UBSAN_OPTIONS: process.env.UBSAN_OPTIONS ?? 'print_stacktrace=1:halt_on_error=1',
  };
}

// What a production's run in `dir` came to, from its result as child.mjs's
// run() gives it, and from the result of `check` on the same model where
// there is one: { state: 'unbuilt' } | { state: 'failed', message } |
// { state: 'refused' } | { state: 'ok', outputs: [{ file, kind? }] }.
export function productionOutcome(production, dir, result, check = null) {
  const problem = (why) => ({ state: 'failed', message: `${why}${result.stderr.trim() ? `:\n${brief(result.stderr, 8)}` : ''}` });
  if (SANITIZER.test(result.stderr)) return problem('a sanitizer reported an error');
  if (result.status === 1 && result.stderr.includes(NOT_BUILT)) return { state: 'unbuilt' };
  const { refusal } = production;
  if (refusal && check && result.status === 1 && refusal.error.test(result.stderr) && refusal.foretold.test(check.stderr)) {
    return { state: 'refused' };
  }
  const findings = production.problemsStatus && result.status === 1 && !/^Error: /m.test(result.stderr);
  if (result.status !== 0 && !findings) return problem(describeEnd(result, 'trovlet'));
  const outputs = [];
  for (const m of result.stdout.matchAll(/^wrote (.*)$/gm)) {
    const file = path.resolve(dir, m[1]);
    if (!existsSync(file)) return problem(`printed "wrote ${m[1]}" but no such file exists`);
    outputs.push({ file });
  }
  if (production.stdout) {
    const file = path.join(dir, `stdout${kindById.get(production.stdout).suffix}`);
    writeFileSync(file, result.stdout);
    outputs.push({ file, kind: production.stdout });
  }
  if (outputs.length === 0) return problem('wrote no file');
  return { state: 'ok', outputs };
}

// The production's command line as a user would type it, for messages.
export function describeProduction(production, inputsText) {
  return `trovlet ${production.args.map((a) => (/[\s'"]/.test(a) || a === '' ? JSON.stringify(a) : a)).join(' ')} ${inputsText}`;
}
