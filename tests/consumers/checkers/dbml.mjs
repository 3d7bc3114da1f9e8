// DBML schemas: the DBML compiler of @dbml/core (its "dbmlv2" parser, the one
// current DBML tools read with), which checks syntax and that every table,
// column and enum named exists; then the PostgreSQL that @dbml/core exports
// of it must hold every default, key, index and foreign key the DBML states
// (lib/dbml_sql.mjs); and the SQL it exports for every dialect must be read
// by that dialect as meant, each note and default a string, each default the
// same text in all (lib/sql_dialects.mjs).

import { brief, checkerMain, eachItem, readText } from '../lib/checker_main.mjs';
import { compareDbmlWithSql } from '../lib/dbml_sql.mjs';
import { dialectReadingProblems } from '../lib/sql_dialects.mjs';
import { importPackage, packageVersion } from '../lib/paths.mjs';

const { ModelExporter, Parser } = await importPackage('@dbml/core');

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

await checkerMain(`@dbml/core ${packageVersion('@dbml/core')} (dbmlv2, and its SQL exports)`, (items) =>
  eachItem(items, (item) => {
    const source = readText(item.file);
    let database;
    try {
      database = new Parser().parse(source, 'dbmlv2');
    } catch (error) {
      return describe(error);
    }
    let sql;
    try {
      sql = ModelExporter.export(database, 'postgres', false);
    } catch (error) {
      return `exporting it to PostgreSQL failed: ${error?.message ?? error}`;
    }
    const problems = compareDbmlWithSql(database, sql);
    if (problems.length > 0) return brief(`the PostgreSQL made of it (ModelExporter) does not hold it:\n${problems.join('\n')}`);
    const misread = dialectReadingProblems(
      (text) => new Parser().parse(text, 'dbmlv2'),
      source,
      (schema, format) => ModelExporter.export(schema, format, false),
    );
    return misread.length === 0 ? null : brief(`the SQL made of it (ModelExporter) is misread:\n${misread.join('\n')}`);
  }),
);
