// OpenAPI 3.0.3 documents: Redocly's lint engine (@redocly/openapi-core), with
// only rules that hold what OpenAPI 3.0.3 requires: the structure
// of every object, resolvable $refs, declared path parameters, unique
// operation ids and parameters, distinct paths, valid component names, and
// schemas whose enum, nullable and required members agree with their types.
// What OpenAPI 3.0.3 requires that no Redocly rule holds is checked here:
// an enum lists each value once; a nullable schema with an enum lists null
// among its values (its enum is read before "nullable"); and every brace of
// a path belongs to a template, no template name standing twice in one path
// (Redocly reads neither a stray brace nor a repeated name).

import { brief, checkerMain, eachItem, readDocument } from '../lib/checker_main.mjs';
import { importPackage, packageVersion } from '../lib/paths.mjs';

const RULES = [
  'struct',
  'no-unresolved-refs',
  'path-parameters-defined',
  'path-declaration-must-exist',
  'operation-operationId-unique',
  'operation-parameters-unique',
  'no-identical-paths',
  'spec-components-invalid-map-name',
  'spec-ref-siblings',
  'no-enum-type-mismatch',
  'no-required-schema-properties-undefined',
  'no-schema-type-mismatch',
  'nullable-type-sibling',
];

const { createConfig, lintFromString } = await importPackage('@redocly/openapi-core');
const config = await createConfig({ extends: [], rules: Object.fromEntries(RULES.map((r) => [r, 'error'])) });

// Every schema object below `schema`, with its JSON pointer.
function* schemas(schema, pointer) {
  if (!schema || typeof schema !== 'object') return;
  yield [schema, pointer];
  for (const [key, sub] of Object.entries(schema.properties ?? {})) yield* schemas(sub, `${pointer}/properties/${key}`);
  if (schema.items) yield* schemas(schema.items, `${pointer}/items`);
  for (const keyword of ['allOf', 'anyOf', 'oneOf']) {
    for (const [i, sub] of (schema[keyword] ?? []).entries()) yield* schemas(sub, `${pointer}/${keyword}/${i}`);
  }
}

function enumProblems(document) {
  const problems = [];
  for (const [name, root] of Object.entries(document?.components?.schemas ?? {})) {
    for (const [schema, pointer] of schemas(root, `#/components/schemas/${name}`)) {
      if (!Array.isArray(schema.enum)) continue;
      const texts = schema.enum.map((v) => JSON.stringify(v));
      const repeated = texts.find((t, i) => texts.indexOf(t) !== i);
      if (repeated) problems.push(`enum-unique: ${repeated} is listed twice (at ${pointer})`);
      if (schema.nullable === true && !schema.enum.includes(null)) problems.push(`nullable-enum: a nullable enum without null rejects null (at ${pointer})`);
    }
  }
  return problems;
}

const TEMPLATE = /\{([A-Za-z0-9_.-]+)\}/g;

function pathProblems(document) {
  const problems = [];
  for (const path of Object.keys(document?.paths ?? {})) {
    const names = [...path.matchAll(TEMPLATE)].map((m) => m[1]);
    const repeated = names.find((n, i) => names.indexOf(n) !== i);
    if (repeated !== undefined) problems.push(`path-template: the path ${JSON.stringify(path)} names {${repeated}} twice`);
    if (/[{}]/.test(path.replace(TEMPLATE, ''))) problems.push(`path-template: the path ${JSON.stringify(path)} has a brace outside a template`);
  }
  return problems;
}

await checkerMain(`@redocly/openapi-core ${packageVersion('@redocly/openapi-core')} lint`, (items) =>
  eachItem(items, async (item) => {
    const { text, value } = readDocument(item.file);
    if (value !== undefined && !String(value?.openapi ?? '').startsWith('3.0.')) {
      return `"openapi" is ${JSON.stringify(value?.openapi)}, not an OpenAPI 3.0 version`;
    }
    const problems = await lintFromString({ source: text, absoluteRef: item.file, config });
    const errors = problems.filter((p) => p.severity === 'error').map((p) => `${p.ruleId}: ${p.message} (at ${p.location?.[0]?.pointer ?? '?'})`);
    errors.push(...enumProblems(value), ...pathProblems(value));
    return errors.length === 0 ? null : brief(errors.join('\n'));
  }),
);
