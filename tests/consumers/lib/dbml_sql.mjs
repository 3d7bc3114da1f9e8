// What the SQL that @dbml/core makes of a DBML schema holds: a reading of the
// PostgreSQL it exports (tables with their columns, keys and defaults,
// indexes, foreign keys), and the check that it says what the DBML says.
// A DBML default must come out as the same value: a string as that string, a
// number as that number, and an expression only as a SQL literal or the
// current date or time (a bare word would be a column, 2024-01-31 a sum).

export class SqlError extends Error {}

// ---- reading the SQL ----------------------------------------------------------

// Tokens: { t: 'string' | 'ident' | 'word' | 'number' | 'punct', v }.
export function sqlTokens(sql) {
  const tokens = [];
  let at = 0;
  const quoted = (close) => {
    let value = '';
    at++;
    for (;;) {
      if (at >= sql.length) throw new SqlError(`unclosed ${close} quote`);
      if (sql[at] === close) {
        if (sql[at + 1] === close) {
          value += close;
          at += 2;
          continue;
        }
        at++;
        return value;
      }
      value += sql[at++];
    }
  };
  while (at < sql.length) {
    const c = sql[at];
    if (/\s/.test(c)) at++;
    else if (c === '-' && sql[at + 1] === '-') while (at < sql.length && sql[at] !== '\n') at++;
    else if (c === "'") tokens.push({ t: 'string', v: quoted("'") });
    else if (c === '"') tokens.push({ t: 'ident', v: quoted('"') });
    else if (/[0-9]/.test(c) || (c === '.' && /[0-9]/.test(sql[at + 1] ?? ''))) {
      const m = /^(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?/.exec(sql.slice(at));
      tokens.push({ t: 'number', v: m[0] });
      at += m[0].length;
    } else if (/[A-Za-z_]/.test(c)) {
      const m = /^[A-Za-z_][A-Za-z0-9_$]*/.exec(sql.slice(at));
      tokens.push({ t: 'word', v: m[0] });
      at += m[0].length;
    } else {
      tokens.push({ t: 'punct', v: c });
      at++;
    }
  }
  return tokens;
}

// The statements of the SQL, each a list of tokens.
function statements(tokens) {
  const out = [[]];
  let depth = 0;
  for (const token of tokens) {
    if (token.t === 'punct' && token.v === '(') depth++;
    if (token.t === 'punct' && token.v === ')') depth--;
    if (depth < 0) throw new SqlError('a ")" without its "("');
    if (token.t === 'punct' && token.v === ';' && depth === 0) out.push([]);
    else out.at(-1).push(token);
  }
  if (depth !== 0) throw new SqlError('a "(" without its ")"');
  return out.filter((s) => s.length > 0);
}

const isWord = (token, word) => token?.t === 'word' && token.v.toUpperCase() === word;
const isPunct = (token, p) => token?.t === 'punct' && token.v === p;

function startsWith(tokens, words) {
  return words.every((w, i) => isWord(tokens[i], w));
}

// A possibly schema-qualified name at `at`: [name, next position].
function readName(tokens, at) {
  let name = tokens[at];
  if (!name || (name.t !== 'ident' && name.t !== 'word')) throw new SqlError('a name expected');
  at++;
  while (isPunct(tokens[at], '.')) {
    name = tokens[at + 1];
    at += 2;
  }
  return [name.v, at];
}

// "(" names ")" at `at`: [names, next position].
function readNameList(tokens, at) {
  if (!isPunct(tokens[at], '(')) throw new SqlError('"(" expected before a column list');
  const names = [];
  at++;
  while (!isPunct(tokens[at], ')')) {
    if (isPunct(tokens[at], ',')) {
      at++;
      continue;
    }
    const [name, next] = readName(tokens, at);
    names.push(name);
    at = next;
  }
  return [names, at + 1];
}

// Splits tokens at top-level commas.
function splitCommas(tokens) {
  const parts = [[]];
  let depth = 0;
  for (const token of tokens) {
    if (isPunct(token, '(')) depth++;
    if (isPunct(token, ')')) depth--;
    if (depth === 0 && isPunct(token, ',')) parts.push([]);
    else parts.at(-1).push(token);
  }
  return parts;
}

// A column definition: its name, and its PRIMARY KEY, UNIQUE, NOT NULL and
// DEFAULT clauses (the default as its tokens).
function readColumn(part) {
  const [name, at] = readName(part, 0);
  const column = { name, pk: false, unique: false, notNull: false, default: null };
  for (let i = at; i < part.length; i++) {
    if (isWord(part[i], 'PRIMARY') && isWord(part[i + 1], 'KEY')) column.pk = true;
    else if (isWord(part[i], 'UNIQUE')) column.unique = true;
    else if (isWord(part[i], 'NOT') && isWord(part[i + 1], 'NULL')) column.notNull = true;
    else if (isWord(part[i], 'DEFAULT')) {
      // One value: a literal, a signed number, a word, or one parenthesised expression.
      let end = i + 2;
      if (isPunct(part[i + 1], '-') || isPunct(part[i + 1], '+')) end = i + 3;
      if (isPunct(part[i + 1], '(')) {
        let depth = 0;
        for (end = i + 1; end < part.length; end++) {
          if (isPunct(part[end], '(')) depth++;
          if (isPunct(part[end], ')') && --depth === 0) break;
        }
        end++;
      }
      column.default = part.slice(i + 1, end);
      if (end < part.length && !['PRIMARY', 'UNIQUE', 'NOT', 'NULL', 'CHECK', 'REFERENCES'].some((w) => isWord(part[end], w))) {
        throw new SqlError(`column "${name}": text after its default: ${part.slice(end).map((t) => t.v).join(' ')}`);
      }
      i = end - 1;
    }
  }
  return column;
}

// { tables: Map(name -> { columns: Map, primaryKey: [names] | null }),
//   indexes: [{ table, columns, unique }], foreignKeys: [{ table, columns,
//   target, targetColumns, onDelete, onUpdate }] }.
export function readPostgres(sql) {
  const schema = { tables: new Map(), indexes: [], foreignKeys: [] };
  for (const s of statements(sqlTokens(sql))) {
    if (startsWith(s, ['CREATE', 'TABLE'])) {
      const [table, at] = readName(s, 2);
      if (!isPunct(s[at], '(') || !isPunct(s.at(-1), ')')) throw new SqlError(`table "${table}": no column list`);
      const entry = { columns: new Map(), primaryKey: null };
      for (const part of splitCommas(s.slice(at + 1, -1))) {
        if (startsWith(part, ['PRIMARY', 'KEY'])) entry.primaryKey = readNameList(part, 2)[0];
        else {
          const column = readColumn(part);
          entry.columns.set(column.name, column);
        }
      }
      schema.tables.set(table, entry);
    } else if (startsWith(s, ['CREATE', 'INDEX']) || startsWith(s, ['CREATE', 'UNIQUE', 'INDEX'])) {
      const unique = isWord(s[1], 'UNIQUE');
      let at = unique ? 3 : 2;
      if (!isWord(s[at], 'ON')) at++; // a named index
      const [table, next] = readName(s, at + 1);
      schema.indexes.push({ table, columns: readNameList(s, next)[0], unique });
    } else if (startsWith(s, ['ALTER', 'TABLE'])) {
      const [table, at] = readName(s, 2);
      const fk = s.findIndex((t, i) => isWord(t, 'FOREIGN') && isWord(s[i + 1], 'KEY'));
      if (fk < 0) continue;
      const [columns, afterColumns] = readNameList(s, fk + 2);
      if (!isWord(s[afterColumns], 'REFERENCES')) throw new SqlError(`foreign key on "${table}": no REFERENCES`);
      const [target, afterTarget] = readName(s, afterColumns + 1);
      const [targetColumns, afterTargetColumns] = readNameList(s, afterTarget);
      const action = (kind) => {
        const i = s.findIndex((t, j) => j >= afterTargetColumns && isWord(t, 'ON') && isWord(s[j + 1], kind));
        if (i < 0) return null;
        const words = [];
        for (let j = i + 2; j < s.length && s[j].t === 'word' && !['ON', 'DEFERRABLE'].includes(s[j].v.toUpperCase()); j++) words.push(s[j].v.toUpperCase());
        return words.join(' ');
      };
      schema.foreignKeys.push({ table, columns, target, targetColumns, onDelete: action('DELETE'), onUpdate: action('UPDATE') });
    }
  }
  return schema;
}

// ---- comparing with the DBML ------------------------------------------------

const NUMERAL = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
const CURRENT = { date: ['CURRENT_DATE'], datetime: ['CURRENT_TIMESTAMP'] };

const shown = (tokens) => tokens.map((t) => (t.t === 'string' ? `'${t.v.replaceAll("'", "''")}'` : t.t === 'ident' ? `"${t.v}"` : t.v)).join(' ');

// What the SQL default holds: { kind: 'string' | 'number' | 'boolean' |
// 'current', value }, or a message saying why it holds no such value.
function sqlDefaultValue(tokens) {
  let inner = tokens;
  if (isPunct(tokens[0], '(') && isPunct(tokens.at(-1), ')')) inner = tokens.slice(1, -1);
  if (inner.length === 1 && inner[0].t === 'string') return { kind: 'string', value: inner[0].v };
  const sign = isPunct(inner[0], '-') ? -1 : 1;
  const digits = isPunct(inner[0], '-') || isPunct(inner[0], '+') ? inner.slice(1) : inner;
  if (digits.length === 1 && digits[0].t === 'number') return { kind: 'number', value: sign * Number(digits[0].v) };
  if (inner.length === 1 && (isWord(inner[0], 'TRUE') || isWord(inner[0], 'FALSE'))) return { kind: 'boolean', value: isWord(inner[0], 'TRUE') };
  if (inner.length === 1 && (isWord(inner[0], 'CURRENT_DATE') || isWord(inner[0], 'CURRENT_TIMESTAMP'))) return { kind: 'current', value: inner[0].v.toUpperCase() };
  return `DEFAULT ${shown(tokens)} is no literal and no current date or time (a bare word reads as a column, digits with "-" as a sum)`;
}

// The value a DBML default means, in the same form.
function dbmlDefaultValue(dbdefault) {
  switch (dbdefault.type) {
    case 'string':
      return { kind: 'string', value: dbdefault.value };
    case 'number':
      return { kind: 'number', value: dbdefault.value };
    case 'boolean':
      return { kind: 'boolean', value: String(dbdefault.value).toLowerCase() === 'true' };
    default: {
      // An expression: what it holds as SQL.
      const held = sqlDefaultValue(sqlTokens(`(${dbdefault.value})`));
      return typeof held === 'string' ? `the expression default \`${dbdefault.value}\`: ${held}` : held;
    }
  }
}

// Whether a column of this DBML type can hold the value.
function fitsType(value, typeName, enumValues) {
  const type = typeName.toLowerCase();
  if (enumValues) return value.kind === 'string' && enumValues.includes(value.value) ? null : `is no value of its enum (${enumValues.join(', ')})`;
  if (['int', 'integer', 'bigint', 'decimal', 'numeric'].includes(type)) {
    return value.kind === 'number' || (value.kind === 'string' && NUMERAL.test(value.value)) ? null : 'is no number';
  }
  if (type === 'boolean') return value.kind === 'boolean' ? null : 'is not true or false';
  if (CURRENT[type]) return value.kind === 'string' || CURRENT[type].includes(value.value) ? null : `is no ${type}`;
  return value.kind === 'string' ? null : 'is no text';
}

const sameList = (a, b) => a.length === b.length && a.every((x, i) => x === b[i]);
const describe = (value) => (value.kind === 'string' ? `'${value.value}'` : String(value.value));

// The problems of one DBML schema (a @dbml/core Database) and the SQL made of
// it, as texts; empty when the SQL holds what the DBML says.
export function compareDbmlWithSql(database, sql) {
  const problems = [];
  let read;
  try {
    read = readPostgres(sql);
  } catch (error) {
    return [`the PostgreSQL made of it does not read: ${error.message}`];
  }
  for (const dbSchema of database.schemas) {
    const enums = new Map(dbSchema.enums.map((e) => [e.name, e.values.map((v) => v.name)]));
    for (const table of dbSchema.tables) {
      const sqlTable = read.tables.get(table.name);
      if (!sqlTable) {
        problems.push(`table ${table.name}: no CREATE TABLE`);
        continue;
      }
      for (const field of table.fields) {
        const where = `${table.name}.${field.name}`;
        const column = sqlTable.columns.get(field.name);
        if (!column) {
          problems.push(`${where}: not a column of the SQL table`);
          continue;
        }
        if (field.pk && !column.pk && !(sqlTable.primaryKey ?? []).includes(field.name)) problems.push(`${where}: pk, but no PRIMARY KEY`);
        if (field.unique && !column.unique) problems.push(`${where}: unique, but no UNIQUE`);
        if (field.not_null && !column.notNull) problems.push(`${where}: not null, but no NOT NULL`);
        if (!field.dbdefault) {
          if (column.default) problems.push(`${where}: DEFAULT ${shown(column.default)} where the DBML has none`);
          continue;
        }
        const meant = dbmlDefaultValue(field.dbdefault);
        if (typeof meant === 'string') {
          problems.push(`${where}: ${meant}`);
          continue;
        }
        const misfit = fitsType(meant, field.type.type_name, enums.get(field.type.type_name));
        if (misfit) problems.push(`${where}: the default ${describe(meant)} ${misfit}`);
        if (!column.default) {
          problems.push(`${where}: the default ${describe(meant)} is missing from the SQL`);
          continue;
        }
        const held = sqlDefaultValue(column.default);
        if (typeof held === 'string') problems.push(`${where}: ${held}`);
        else if (held.kind !== meant.kind || held.value !== meant.value) {
          problems.push(`${where}: the SQL holds the default ${describe(held)} where the DBML says ${describe(meant)}`);
        }
      }
      for (const index of table.indexes) {
        const columns = index.columns.map((c) => c.value);
        if (index.pk) {
          if (!sameList(sqlTable.primaryKey ?? [], columns)) problems.push(`table ${table.name}: key (${columns.join(', ')}), but no such PRIMARY KEY`);
        } else if (!read.indexes.some((i) => i.table === table.name && !!i.unique === !!index.unique && sameList(i.columns, columns))) {
          problems.push(`table ${table.name}: ${index.unique ? 'unique ' : ''}index (${columns.join(', ')}) missing from the SQL`);
        }
      }
    }
    // A key and the column it refers to are of one type, or PostgreSQL
    // refuses the foreign key: a key pointed at another table of the same
    // name shows here, and so does a key of an enum type other than its
    // target's (two enums are two types, even with the same values).
    const tables = new Map(dbSchema.tables.map((t) => [t.name, t]));
    const typeOf = (tableName, fieldName) => {
      const type = tables.get(tableName)?.fields.find((f) => f.name === fieldName)?.type.type_name;
      return type === undefined ? undefined : enums.has(type) ? `enum ${type}` : type.toLowerCase();
    };
    for (const ref of dbSchema.refs) {
      const many = ref.endpoints.find((e) => e.relation === '*') ?? ref.endpoints[0];
      const one = ref.endpoints.find((e) => e !== many);
      many.fieldNames.forEach((name, i) => {
        const [from, to] = [typeOf(many.tableName, name), typeOf(one.tableName, one.fieldNames[i])];
        if (from !== to) problems.push(`ref ${many.tableName}.${name} > ${one.tableName}.${one.fieldNames[i]}: ${from} refers to ${to}`);
      });
      const found = read.foreignKeys.find(
        (fk) => fk.table === many.tableName && sameList(fk.columns, many.fieldNames) && fk.target === one.tableName && sameList(fk.targetColumns, one.fieldNames),
      );
      const what = `ref ${many.tableName}.${many.fieldNames.join(',')} > ${one.tableName}.${one.fieldNames.join(',')}`;
      if (!found) {
        problems.push(`${what}: no FOREIGN KEY`);
        continue;
      }
      for (const [kind, dbml, sqlAction] of [['delete', ref.onDelete, found.onDelete], ['update', ref.onUpdate, found.onUpdate]]) {
        if ((dbml ?? null)?.toUpperCase() !== (sqlAction ?? null)?.toUpperCase() && (dbml || sqlAction)) {
          problems.push(`${what}: on ${kind} ${dbml ?? 'nothing'} in the DBML, ${sqlAction ?? 'nothing'} in the SQL`);
        }
      }
    }
  }
  return problems;
}
