// DBML schemas: the DBML compiler of @dbml/core (its "dbmlv2" parser, the one
// current DBML tools read with), which checks syntax and that every table,
// column and enum named exists.

import { brief, checkerMain, eachItem, readText } from '../lib/checker_main.mjs';
import { importPackage, packageVersion } from '../lib/paths.mjs';

const { Parser } = await importPackage('@dbml/core');

function describe(error) {
  const diags = error?.diags;
  if (!Array.isArray(diags) || diags.length === 0) return String(error?.message ?? error);
  return brief(
    diags
      .map((d) => {
        const start = d.location?.start;
        return start ? `line ${start.line}, column ${start.column}: ${d.message}` : d.message;
      })
      .join('\n'),
  );
}

await checkerMain(`@dbml/core ${packageVersion('@dbml/core')} (dbmlv2)`, (items) =>
  eachItem(items, (item) => {
    const source = readText(item.file);
    try {
      new Parser().parse(source, 'dbmlv2');
    } catch (error) {
      return describe(error);
    }
    return null;
  }),
);
