// Routes in the consumer stage. The OpenAPI document of routes that readers
// keep apart, as Redocly walks it: every API of the model is an operation
// there, at its own method and at a path that differs from the declared one
// in template names at most. And the sweep's one allowed refusal: an
// OpenAPI export of a model whose `check` warned about a route read as one.
// Run with `node --test tests/consumers/`.

import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { test } from 'node:test';

import { importPackage, repoRoot } from './paths.mjs';
import { productionOutcome, productionTable } from './productions.mjs';

const caseDir = path.join(repoRoot, 'tests', 'cases', 'export', 'openapi-routes-apart');
const { createConfig, lintFromString } = await importPackage('@redocly/openapi-core');

// The APIs as the fixture declares them: each `api` with its method and path.
function declaredApis(source) {
  const apis = [];
  for (const m of source.matchAll(/^api (\w+) "[^"]*"\n  method (\S+)\n  path "([^"]*)"$/gm)) {
    apis.push({ id: m[1], method: m[2].toLowerCase(), path: m[3] });
  }
  return apis;
}

// Every operation Redocly visits, with the path item it stands in.
async function walkedOperations(file) {
  const seen = [];
  const plugin = {
    id: 'trovlet',
    rules: {
      oas3: {
        operations: () => ({
          Operation: {
            enter(operation, ctx) {
              seen.push({ id: operation.operationId, method: String(ctx.key), path: pathOf(ctx) });
            },
          },
        }),
      },
    },
  };
  const rules = { 'trovlet/operations': 'error', 'no-identical-paths': 'error', struct: 'error' };
  const config = await createConfig({ extends: [], plugins: [plugin], rules });
  const problems = await lintFromString({ source: readFileSync(file, 'utf8'), absoluteRef: file, config });
  return { seen, problems: problems.filter((p) => p.severity === 'error').map((p) => `${p.ruleId}: ${p.message}`) };
}

// The path item's key, from the operation's JSON pointer (#/paths/<key>/<method>).
function pathOf(ctx) {
  const parts = ctx.location.pointer.split('/');
  return parts[parts.length - 2].replaceAll('~1', '/').replaceAll('~0', '~');
}

const shape = (p) => p.replace(/\{[^}]*\}/g, '{}');

test('Redocly walks one operation per declared API, at its method and its path', async () => {
  const apis = declaredApis(readFileSync(path.join(caseDir, 'routes.trov'), 'utf8'));
  assert.ok(apis.length >= 10, `the fixture's APIs: ${apis.length}`);
  const { seen, problems } = await walkedOperations(path.join(caseDir, 'written', 'openapi.json'));
  assert.deepEqual(problems, []);
  const key = (o) => `${o.id} ${o.method} ${shape(o.path)}`;
  assert.deepEqual(seen.map(key).sort(), apis.map(key).sort());
});

test('the sweep takes an OpenAPI refusal only where check foretold it', () => {
  const table = productionTable({ diffBase: 'base', entity: null });
  const openapi = table.find((p) => p.args.join(' ') === 'export --kind openapi');
  const dbml = table.find((p) => p.args.join(' ') === 'export --kind dbml');
  const refusal = { status: 1, stdout: '', stderr: "warning: m.trov:4:1: api 'B' ...\nError: openapi export: OpenAPI holds one operation per method and path, and ...\n" };
  const foretold = { status: 0, stdout: 'OK: no errors\n', stderr: "warning: m.trov:4:1: api 'B' has the route GET /a/{y}, which OpenAPI readers take as the route GET /a/{x} of api 'A'\n" };
  const silent = { status: 0, stdout: 'OK: no errors\n', stderr: '' };
  const other = { status: 1, stdout: '', stderr: 'Error: failed to write openapi.json\n' };
  assert.equal(productionOutcome(openapi, '.', refusal, foretold).state, 'refused');
  assert.equal(productionOutcome(openapi, '.', refusal, silent).state, 'failed');
  assert.equal(productionOutcome(openapi, '.', refusal).state, 'failed');
  assert.equal(productionOutcome(openapi, '.', other, foretold).state, 'failed');
  assert.equal(productionOutcome(dbml, '.', refusal, foretold).state, 'failed');
});
