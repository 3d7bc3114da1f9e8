// AsyncAPI 3.1.0 documents: @asyncapi/parser; any diagnostic of error
// severity rejects the document.

import { brief, checkerMain, eachItem, readDocument } from '../lib/checker_main.mjs';
import { importPackage, packageVersion } from '../lib/paths.mjs';

const ERROR = 0; // Spectral's DiagnosticSeverity.Error

const { Parser } = await importPackage('@asyncapi/parser');
const parser = new Parser();

await checkerMain(`@asyncapi/parser ${packageVersion('@asyncapi/parser')}`, (items) =>
  eachItem(items, async (item) => {
    const { text, value } = readDocument(item.file);
    if (value !== undefined && value?.asyncapi !== '3.1.0') {
      return `"asyncapi" is ${JSON.stringify(value?.asyncapi)}, not 3.1.0`;
    }
    const { document, diagnostics } = await parser.parse(text, { source: item.file });
    const errors = diagnostics.filter((d) => d.severity === ERROR);
    if (errors.length === 0 && document) return null;
    if (errors.length === 0) return 'the parser returned no document';
    return brief(
      errors
        .map((d) => `${d.code}: ${d.message} (at ${d.path.length ? d.path.join('/') : 'the root'}, line ${(d.range?.start?.line ?? -1) + 1})`)
        .join('\n'),
    );
  }),
);
