// Routes in the consumer stage. The OpenAPI document of routes that readers
// keep apart, as Redocly walks it: every API of the model is an operation
// there, at its own method and at a path that differs from the declared one
// in template names at most. And the sweep's one allowed refusal: an
// OpenAPI export of a model whose `check` warned about each API the error
// names, a method that is no operation or a route read as one.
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

// The export's error and the warnings of check, as trovlet prints them.
const METHODS = 'openapi export: OpenAPI has operations only for the methods get, put, post, delete, options, head, patch and trace (in any letter case), so these APIs cannot be written; give each one of those methods:';
const ROUTES = 'openapi export: OpenAPI holds one operation per method and path, and takes paths that differ only in their template names as one, so these APIs cannot all be written; give each its own method or path:';
const methodWarning = (api, method) => `warning: m.trov:1:1: api '${api}' has the method '${method}', which is no OpenAPI operation\n  hint: ...\n`;
const routeWarning = (api, first) => `warning: m.trov:4:1: api '${api}' has the route GET /a/{y}, which OpenAPI readers take as the route GET /a/{x} of api '${first}'\n  hint: ...\n`;
const refusal = (warnings, ...error) => ({ status: 1, stdout: '', stderr: `${warnings}Error: ${error.join('\n')}\n` });
const checked = (...warnings) => ({ status: 0, stdout: 'OK: no errors\n', stderr: warnings.join('') });

test('the sweep takes an OpenAPI refusal only where check foretold it', () => {
  const table = productionTable({ diffBase: 'base', entity: null });
  const openapi = table.find((p) => p.args.join(' ') === 'export --kind openapi');
  const dbml = table.find((p) => p.args.join(' ') === 'export --kind dbml');
  const routes = refusal(routeWarning('B', 'A'), ROUTES, "  - api 'A' (GET /a/{x}) and api 'B' (GET /a/{y})");
  const methods = refusal(methodWarning('F', 'GET '), METHODS, "  - api 'F' (method 'GET ')");
  const both = refusal('', METHODS, "  - api 'F' (method 'GET ')", ROUTES, "  - api 'A' (GET /a/{x}) and api 'B' (GET /a/{y})");
  const cases = [
    ['a route pair, foretold', openapi, routes, checked(routeWarning('B', 'A')), 'refused'],
    ['a route pair named in id order, foretold in declaration order', openapi, refusal('', ROUTES, "  - api 'A' (GET /a/{x}) and api 'B' (GET /a/{y})"), checked(routeWarning('A', 'C'), routeWarning('B', 'C')), 'refused'],
    ['a method, foretold', openapi, methods, checked(methodWarning('F', 'GET ')), 'refused'],
    ['both, each foretold', openapi, both, checked(methodWarning('F', 'GET '), routeWarning('B', 'A')), 'refused'],
    ['a route pair, check silent', openapi, routes, checked(), 'failed'],
    ['a route pair, no check', openapi, routes, null, 'failed'],
    ['a route pair, check warned about a method', openapi, routes, checked(methodWarning('A', 'FETCH')), 'failed'],
    ['a route pair, check warned about another pair', openapi, routes, checked(routeWarning('D', 'C')), 'failed'],
    ['a route pair, check warned about one of its APIs', openapi, routes, checked(routeWarning('B', 'C')), 'failed'],
    ['a method, check warned about a route pair', openapi, methods, checked(routeWarning('F', 'A')), 'failed'],
    ['a method, check warned about another method of the API', openapi, methods, checked(methodWarning('F', 'FETCH')), 'failed'],
    ['a method, check warned about another API', openapi, methods, checked(methodWarning('G', 'GET ')), 'failed'],
    ['both, only the routes foretold', openapi, both, checked(routeWarning('B', 'A')), 'failed'],
    ['both, only the method foretold', openapi, both, checked(methodWarning('F', 'GET ')), 'failed'],
    ['a section without APIs', openapi, refusal('', ROUTES), checked(routeWarning('B', 'A')), 'failed'],
    ['a section of another error', openapi, refusal('', ROUTES, "  - api 'A' (GET /a/{x}) and api 'B' (GET /a/{y})", 'openapi export: something else:', "  - api 'A'"), checked(routeWarning('B', 'A')), 'failed'],
    ['another error', openapi, { status: 1, stdout: '', stderr: 'Error: failed to write openapi.json\n' }, checked(routeWarning('B', 'A')), 'failed'],
    ['a refusal of another kind of export', dbml, routes, checked(routeWarning('B', 'A')), 'failed'],
  ];
  for (const [name, production, result, check, state] of cases) {
    assert.equal(productionOutcome(production, '.', result, check ?? undefined).state, state, name);
  }
});
