// How each SQL dialect that @dbml/core exports to reads the strings of that
// SQL. The exporters copy a note between single quotes with only its quotes
// doubled, and a string default with nothing doubled at all, so what they
// write is read as meant only where a dialect reads no escape in a string.
// MySQL reads a backslash as one, and so does PostgreSQL with
// standard_conforming_strings off: there a text can end its string early and
// the rest of it is read as SQL.
//
// `dialectReadingProblems(parse, source, exportSql)` reads each export the
// way each dialect does, beside the export of the same schema with every
// note and text default replaced by a plain marker text: the two must read
// as the same statements, token for token, a note as any one string, a
// default as that same text in every dialect.

export const DIALECTS = [
  { name: 'PostgreSQL', format: 'postgres', readings: [{ escapes: null, noNul: true }, { escapes: 'postgres', noNul: true, mode: 'standard_conforming_strings off' }] },
  { name: 'MySQL', format: 'mysql', readings: [{ escapes: 'mysql' }, { escapes: null, mode: 'NO_BACKSLASH_ESCAPES' }] },
  { name: 'SQL Server', format: 'mssql', readings: [{ escapes: null }] },
  { name: 'Oracle', format: 'oracle', readings: [{ escapes: null }] },
];

const MYSQL_ESCAPES = { 0: '\0', b: '\b', n: '\n', r: '\r', t: '\t', Z: '\x1a', '%': '\\%', _: '\\_' };
const POSTGRES_ESCAPES = { b: '\b', f: '\f', n: '\n', r: '\r', t: '\t' };

// The text after a backslash at sql[at] (the backslash itself at at - 1):
// [value, next position].
function escaped(sql, at, escapes) {
  const c = sql[at];
  if (escapes === 'mysql') return [MYSQL_ESCAPES[c] ?? c, at + 1];
  const octal = /^[0-7]{1,3}/.exec(sql.slice(at, at + 3));
  if (octal) return [String.fromCharCode(parseInt(octal[0], 8) & 0xff), at + octal[0].length];
  const hex = /^x([0-9A-Fa-f]{1,2})/.exec(sql.slice(at, at + 3));
  if (hex) return [String.fromCharCode(parseInt(hex[1], 16)), at + hex[0].length];
  return [POSTGRES_ESCAPES[c] ?? c, at + 1];
}

// The tokens of the SQL as a reading sees them: { t: 'string' | 'quoted' |
// 'word' | 'punct', v }; comments and white space dropped. An unclosed
// string or quoted name is a token of its own kind 'unclosed'.
export function dialectTokens(sql, escapes) {
  const tokens = [];
  let at = 0;
  while (at < sql.length) {
    const c = sql[at];
    if (/\s/.test(c)) at++;
    else if (c === '-' && sql[at + 1] === '-') while (at < sql.length && sql[at] !== '\n') at++;
    else if (c === '#' && escapes === 'mysql') while (at < sql.length && sql[at] !== '\n') at++;
    else if (c === '/' && sql[at + 1] === '*') {
      const end = sql.indexOf('*/', at + 2);
      at = end < 0 ? sql.length : end + 2;
    } else if (c === "'" || c === '"' || c === '`' || c === '[') {
      const close = c === '[' ? ']' : c;
      const kind = c === "'" ? 'string' : 'quoted';
      let value = '';
      at++;
      for (;;) {
        if (at >= sql.length) {
          tokens.push({ t: 'unclosed', v: value });
          break;
        }
        if (sql[at] === close) {
          if (sql[at + 1] === close) {
            value += close;
            at += 2;
            continue;
          }
          at++;
          tokens.push({ t: kind, v: value });
          break;
        }
        if (sql[at] === '\\' && escapes && kind === 'string') {
          const [text, next] = escaped(sql, at + 1, escapes);
          value += text;
          at = next;
          continue;
        }
        value += sql[at++];
      }
    } else if (/[A-Za-z0-9_@$]/.test(c)) {
      const m = /^[A-Za-z0-9_@$.]+/.exec(sql.slice(at));
      tokens.push({ t: 'word', v: m[0] });
      at += m[0].length;
    } else {
      tokens.push({ t: 'punct', v: c });
      at++;
    }
  }
  return tokens;
}

const MARK = 'trovlet_marked_text_';

// The schema with each note and each text default replaced by a marker
// naming it; returns what each marker stands for: { kind: 'note' |
// 'default', where, value } (a default's value as the plain text it means).
function markTexts(database) {
  const marked = [];
  const mark = (entry) => {
    marked.push(entry);
    return `${MARK}${marked.length - 1}`;
  };
  for (const schema of database.schemas) {
    for (const table of schema.tables) {
      if (table.note) table.note = mark({ kind: 'note', where: `the note of table ${table.name}` });
      for (const field of table.fields) {
        const where = `${table.name}.${field.name}`;
        if (field.note) field.note = mark({ kind: 'note', where: `the note of ${where}` });
        const d = field.dbdefault;
        if (d?.type === 'string') d.value = mark({ kind: 'default', where: `the default of ${where}`, value: d.value });
        else if (d?.type === 'expression') {
          // An expression of one SQL string literal stands for that text.
          const tokens = dialectTokens(d.value, null);
          if (tokens.length === 1 && tokens[0].t === 'string') {
            d.value = `'${mark({ kind: 'default', where: `the default of ${where}`, value: tokens[0].v })}'`;
          }
        }
      }
    }
  }
  return marked;
}

const shownToken = (token) => (token ? `${token.t} ${JSON.stringify(token.v)}` : 'the end');

// Problems, as texts, of the SQL each dialect's export makes of the DBML
// `source`; `parse(source)` gives a fresh @dbml/core Database, `exportSql
// (database, format)` its SQL.
export function dialectReadingProblems(parse, source, exportSql) {
  const problems = [];
  const markedDatabase = parse(source);
  const marked = markTexts(markedDatabase);
  for (const dialect of DIALECTS) {
    const sql = exportSql(parse(source), dialect.format);
    const markedSql = exportSql(markedDatabase, dialect.format);
    for (const reading of dialect.readings) {
      const name = reading.mode ? `${dialect.name} (${reading.mode})` : dialect.name;
      const got = dialectTokens(sql, reading.escapes);
      const want = dialectTokens(markedSql, reading.escapes);
      for (let i = 0; i < Math.max(got.length, want.length); i++) {
        const [g, w] = [got[i], want[i]];
        const marker = w?.t === 'string' && w.v.startsWith(MARK) ? marked[Number(w.v.slice(MARK.length))] : null;
        if (marker && g?.t === 'string') {
          if (reading.noNul && g.v.includes('\0')) problems.push(`${name} reads a NUL in ${marker.where}, which its text cannot hold`);
          if (marker.kind === 'default' && g.v !== marker.value) {
            problems.push(`${name} reads ${marker.where} as ${JSON.stringify(g.v)}, not ${JSON.stringify(marker.value)}`);
          }
          continue;
        }
        if (g?.t !== w?.t || g?.v !== w?.v) {
          const context = got
            .slice(Math.max(0, i - 3), i + 3)
            .map((t) => (t.t === 'string' ? `'${t.v}'` : t.v))
            .join(' ')
            .replace(/\s+/g, ' ');
          problems.push(
            `${name} reads the SQL made of it otherwise than meant${marker ? ` in ${marker.where}` : ''}: ${shownToken(g)} where ${marker ? 'one string' : shownToken(w)} belongs (near: ${context.slice(0, 100)})`,
          );
          break;
        }
      }
    }
  }
  return problems;
}
