// OpenAPI 3.0.3 documents: Redocly's lint engine (@redocly/openapi-core), with
// only rules that hold what OpenAPI 3.0.3 requires: the structure
// of every object, resolvable $refs, declared path parameters, unique
// operation ids and parameters, distinct paths, valid component names, and
// schemas whose enum, nullable and required members agree with their types.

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

await checkerMain(`@redocly/openapi-core ${packageVersion('@redocly/openapi-core')} lint`, (items) =>
  eachItem(items, async (item) => {
    const { text, value } = readDocument(item.file);
    if (value !== undefined && !String(value?.openapi ?? '').startsWith('3.0.')) {
      return `"openapi" is ${JSON.stringify(value?.openapi)}, not an OpenAPI 3.0 version`;
    }
    const problems = await lintFromString({ source: text, absoluteRef: item.file, config });
    const errors = problems.filter((p) => p.severity === 'error');
    if (errors.length === 0) return null;
    return brief(errors.map((p) => `${p.ruleId}: ${p.message} (at ${p.location?.[0]?.pointer ?? '?'})`).join('\n'));
  }),
);
