// The DBML trovlet writes of hostile model texts, through what @dbml/core
// makes of it for every SQL dialect: each dialect's reading of the strings,
// @dbml/core's own importer of that dialect, and a real PostgreSQL server
// where the machine has one, in both of its string modes.
// Run with `node --test tests/consumers/`.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { chownSync, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { test } from 'node:test';

import { importPackage, repoRoot } from './paths.mjs';
import { DIALECTS, dialectReadingProblems, dialectTokens } from './sql_dialects.mjs';

const hostile = path.join(repoRoot, 'tests', 'cases', 'export', 'dbml-hostile-strings', 'written', 'schema.dbml');
const { Parser, ModelExporter } = await importPackage('@dbml/core');
const parse = (source) => new Parser().parse(source, 'dbmlv2');
const exportSql = (database, format) => ModelExporter.export(database, format, false);
const source = readFileSync(hostile, 'utf8');

test('each dialect reads strings as it does', () => {
  const cases = [
    ["'a''b'", null, ['a\'b']],
    ["'a\\'", null, ['a\\']],
    ["'a\\'", 'mysql', []],
    ["'a\\'' x", 'mysql', ["a'"]],
    ["'a\\\\b\\n\\%'", 'mysql', ['a\\b\n\\%']],
    ["'\\101\\x41\\q'", 'postgres', ['AAq']],
  ];
  for (const [sql, escapes, strings] of cases) {
    const tokens = dialectTokens(sql, escapes);
    assert.deepEqual(tokens.filter((t) => t.t === 'string').map((t) => t.v), strings, `${sql} (${escapes})`);
  }
  assert.equal(dialectTokens("'open", null)[0].t, 'unclosed');
});

test('a string default or note that MySQL reads as an escape is caught', () => {
  const bad = [
    "Table t {\n  id int [pk]\n  a varchar [default: '\\\\']\n}\n",
    "Table t {\n  id int [pk, note: 'x\\\\\\'; DROP TABLE t; --']\n}\n",
    "Table t {\n  id int [pk]\n  a varchar [default: 'a\\\\nb']\n}\n",
  ];
  for (const text of bad) assert.notDeepEqual(dialectReadingProblems(parse, text, exportSql), [], text);
});

test('every dialect reads the hostile texts as text', () => {
  assert.deepEqual(dialectReadingProblems(parse, source, exportSql), []);
});

// What a @dbml/core Database says of its tables, columns, defaults and
// notes, in one comparable form. The importers differ in small ways that are
// theirs: the MySQL and SQL Server ones keep a string's doubled quotes, the
// SQL Server and Oracle ones read an expression of one string literal as
// that string, and the MySQL one reads no table note.
const keepsDoubledQuotes = (format) => format === 'mysql' || format === 'mssql';
const undouble = (text, format) => (text == null ? null : keepsDoubledQuotes(format) ? text.replaceAll("''", "'") : text);

function defaultView(dbdefault, format) {
  if (!dbdefault) return null;
  if (dbdefault.type === 'expression') {
    const tokens = dialectTokens(String(dbdefault.value), null);
    if (tokens.length === 1 && tokens[0].t === 'string') return { type: 'string', value: tokens[0].v };
  }
  const value = String(dbdefault.value);
  return { type: dbdefault.type, value: dbdefault.type === 'string' ? undouble(value, format) : value };
}

function schemaView(database, format) {
  return database.schemas.flatMap((s) =>
    s.tables.map((t) => ({
      table: t.name,
      note: format === 'mysql' ? undefined : undouble(t.note, format),
      columns: t.fields.map((f) => ({ name: f.name, default: defaultView(f.dbdefault, format), note: undouble(f.note, format) })),
    })),
  );
}

test("@dbml/core's importer of each dialect gives back the same tables, columns, defaults and notes", () => {
  for (const { format } of DIALECTS) {
    const sql = exportSql(parse(source), format);
    let imported;
    try {
      imported = new Parser().parse(sql, format);
    } catch (error) {
      assert.fail(`${format}: the importer refuses the export: ${JSON.stringify(error?.diags ?? error?.message ?? error).slice(0, 500)}`);
    }
    const want = schemaView(parse(source), 'dbml');
    if (format === 'mysql') for (const t of want) t.note = undefined;
    assert.deepEqual(schemaView(imported, format), want, format);
  }
});

// ---- a real PostgreSQL -------------------------------------------------------

function postgresBin() {
  const dirs = (process.env.PATH ?? '').split(':');
  try {
    for (const v of readdirSync('/usr/lib/postgresql').sort().reverse()) dirs.push(path.join('/usr/lib/postgresql', v, 'bin'));
  } catch {}
  const dir = dirs.find((d) => d && existsSync(path.join(d, 'initdb')) && existsSync(path.join(d, 'postgres')) && existsSync(path.join(d, 'pg_ctl')));
  const psql = dirs.map((d) => d && path.join(d, 'psql')).find((p) => p && existsSync(p));
  return dir && psql ? { dir, psql } : null;
}

// PostgreSQL refuses to run as root: the server then runs as nobody.
function asServerUser(command, args) {
  if (process.getuid() !== 0) return [command, args];
  return ['setpriv', ['--reuid=65534', '--regid=65534', '--clear-groups', command, ...args]];
}

function run(command, args, options = {}) {
  const [c, a] = options.asServer ? asServerUser(command, args) : [command, args];
  const r = spawnSync(c, a, { encoding: 'utf8', timeout: 60_000, ...options });
  if (r.status !== 0) throw new Error(`${command} ${args.join(' ')}: ${r.error?.message ?? ''}${r.stderr}${r.stdout}`);
  return r.stdout;
}

// The tables, columns, defaults (evaluated as text) and comments of the
// public schema, after the SQL ran in a transaction that is then undone.
const CATALOG = `
CREATE FUNCTION pg_temp.evaluated(e text) RETURNS text LANGUAGE plpgsql AS $f$
DECLARE r text; BEGIN EXECUTE 'SELECT (' || e || ')::text' INTO r; RETURN r; END $f$;
SELECT coalesce(json_agg(t ORDER BY t.table), '[]') FROM (
  SELECT c.relname AS table, obj_description(c.oid, 'pg_class') AS note,
    (SELECT json_agg(json_build_object('name', a.attname,
        'default', (SELECT pg_temp.evaluated(pg_get_expr(d.adbin, d.adrelid)) FROM pg_attrdef d WHERE d.adrelid = c.oid AND d.adnum = a.attnum),
        'note', col_description(c.oid, a.attnum)) ORDER BY a.attnum)
     FROM pg_attribute a WHERE a.attrelid = c.oid AND a.attnum > 0 AND NOT a.attisdropped) AS columns
  FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace
  WHERE n.nspname = 'public' AND c.relkind = 'r') t;
`;

test('a real PostgreSQL runs the export as it is meant, with standard strings on and off', (t) => {
  const bin = postgresBin();
  if (!bin) return t.skip('no PostgreSQL server (initdb, postgres, pg_ctl, psql) on this machine');
  if (process.getuid() === 0 && spawnSync('setpriv', ['--version']).status !== 0) return t.skip('running as root without setpriv');
  const work = mkdtempSync(path.join(os.tmpdir(), 'trovlet-pg-'));
  const data = path.join(work, 'data');
  if (process.getuid() === 0) chownSync(work, 65534, 65534);
  let started = false;
  try {
    run(path.join(bin.dir, 'initdb'), ['-D', data, '-U', 'postgres', '--auth=trust', '-E', 'UTF8', '--locale=C', '--no-sync'], { asServer: true });
    run(path.join(bin.dir, 'pg_ctl'), ['-D', data, '-w', '-s', '-o', `-k ${work} -c listen_addresses= -F`, 'start', '-l', path.join(work, 'log')], { asServer: true });
    started = true;
    const sqlFile = path.join(work, 'export.sql');
    writeFileSync(sqlFile, exportSql(parse(source), 'postgres'));
    const database = parse(source);
    for (const standard of ['on', 'off']) {
      const script = path.join(work, `run-${standard}.sql`);
      writeFileSync(script, `BEGIN;\nSET LOCAL standard_conforming_strings = ${standard};\nSET LOCAL escape_string_warning = off;\n\\i ${sqlFile}\n${CATALOG}\nROLLBACK;\n`);
      const out = run(bin.psql, ['-X', '-q', '-A', '-t', '-v', 'ON_ERROR_STOP=1', '-h', work, '-U', 'postgres', '-d', 'postgres', '-f', script]);
      // Each note as this mode reads the string the export wrote of it.
      const read = (text) => (text == null ? null : dialectTokens(`'${text.replaceAll("'", "''")}'`, standard === 'on' ? null : 'postgres')[0].v);
      const want = database.schemas[0].tables
        .map((table) => ({
          table: table.name,
          note: read(table.note),
          columns: table.fields.map((f) => ({
            name: f.name,
            default: defaultView(f.dbdefault, 'postgres')?.value ?? null,
            note: read(f.note),
          })),
        }))
        .sort((a, b) => (a.table < b.table ? -1 : 1));
      assert.deepEqual(JSON.parse(out.trim()), want, `standard_conforming_strings = ${standard}`);
    }
  } finally {
    if (started) spawnSync(...asServerUser(path.join(bin.dir, 'pg_ctl'), ['-D', data, '-m', 'immediate', '-s', 'stop']));
    rmSync(work, { recursive: true, force: true });
  }
});
