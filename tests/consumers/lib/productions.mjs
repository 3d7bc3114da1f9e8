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
// only when `check` foretold it: exit status 1 with an error each of whose
// sections is one of the refusal's, every API it names foretold by that
// section's warning in the output of `check` on the model.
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

// The OpenAPI document cannot hold an API whose method is no operation, nor
// two APIs on a route its readers take as one: `check` warns about each, and
// the export refuses rather than write a document without an API. Its one
// error has a section per kind of problem, a line per API or pair.
const REFUSALS = {
  openapi: [
    {
      section: 'openapi export: OpenAPI has operations only for the methods ',
      // "  - api 'A' (method 'M')": foretold by the warning about A and M.
      foretold(item, check) {
        const m = /^ {2}- api '([^']*)' \(method '(.*)'\)$/.exec(item);
        return m !== null && check.includes(`api '${m[1]}' has the method '${m[2]}', which is no OpenAPI operation\n`);
      },
    },
    {
      section: 'openapi export: OpenAPI holds one operation per method and path',
      // "  - api 'A' (M P) and api 'B' (M P)": A and B each named by a
      // warning about a route read as one (the export pairs APIs in id
      // order, the check in declaration order, so not always these two).
      foretold(item, check) {
        const m = /^ {2}- api '([^']*)' \(.*\) and api '([^']*)' \(.*\)$/.exec(item);
        if (m === null) return false;
        const named = new Set();
        for (const w of check.matchAll(/^warning: .*?api '([^']*)' has the route .*, which OpenAPI readers take as the route .* of api '([^']*)'$/gm)) {
          named.add(w[1]);
          named.add(w[2]);
        }
        return named.has(m[1]) && named.has(m[2]);
      },
    },
  ],
};

// Whether `stderr` ends in an error made only of the refusal's sections,
// each API it names foretold in `checkStderr`.
export function foretoldRefusal(sections, stderr, checkStderr) {
  const lines = stderr.replace(/\n$/, '').split('\n');
  const start = lines.findIndex((line) => line.startsWith('Error: '));
  if (start < 0 || lines.slice(start + 1).some((line) => line.startsWith('Error: '))) return false;
  const error = [lines[start].slice('Error: '.length), ...lines.slice(start + 1)];
  let section = null;
  let items = 0;
  for (const line of error) {
    if (!line.startsWith('  - ')) {
      if (section && items === 0) return false;
      section = sections.find((s) => line.startsWith(s.section));
      if (!section) return false;
      items = 0;
      continue;
    }
    if (!section || !section.foretold(line, checkStderr)) return false;
    items += 1;
  }
  return items > 0;
}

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
  if (refusal && check && result.status === 1 && foretoldRefusal(refusal, result.stderr, check.stderr)) {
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
