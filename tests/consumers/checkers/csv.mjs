// CSV tables: the strict CSV reader. A table a reader keys by its row
// subjects must name each subject once: a CRUD matrix (its corner cell
// "UseCase" or "Api") by its first cell, and the entity table and the access
// tables (as `csv` and `list` write them) by the cells that say what a row
// is about. The entity table's foreign keys must name an entity it lists.

import { checkerMain, eachItem, readText } from '../lib/checker_main.mjs';
import { parseStrictCsv } from '../lib/strict_csv.mjs';

const ENTITY_HEADER = [
  'entity_id', 'entity_label', 'column_name', 'column_type', 'is_pk', 'is_unique', 'is_indexed', 'is_fk', 'fk_target', 'fk_optional',
  'fk_on_delete', 'fk_on_update', 'is_nullable', 'default_val', 'check_constraints', 'is_soft_delete', 'is_history', 'is_tenant_scope',
  'derived_expr',
];

// Header -> the columns that tell its rows apart.
const ROW_KEYS = new Map(
  [
    [['screen_id', 'usecase_id', 'api_id', 'required_permissions', 'required_media'], ['screen_id', 'usecase_id', 'api_id']],
    [['permission_id', 'permission_label', 'usecase_ids', 'api_ids', 'usecase_api_paths'], ['permission_id']],
    [
      ['actor_id', 'actor_label', 'permission_id', 'permission_label', 'assigned', 'required', 'status', 'required_usecase_ids', 'required_api_paths'],
      ['actor_id', 'permission_id'],
    ],
    [
      ['actor_id', 'actor_label', 'buc_id', 'usecase_id', 'source_type', 'source_id', 'entity_id', 'column_name', 'column_type', 'operation', 'reason'],
      ['actor_id', 'buc_id', 'usecase_id', 'source_type', 'source_id', 'entity_id', 'column_name', 'operation'],
    ],
    [
      ['actor_id', 'buc_id', 'usecase_id', 'source', 'entity_id', 'column_name', 'operation'],
      ['actor_id', 'buc_id', 'usecase_id', 'source', 'entity_id', 'column_name', 'operation'],
    ],
    [ENTITY_HEADER, ['entity_id', 'column_name']],
  ].map(([header, key]) => [header.join(','), key]),
);

function rowKey(header) {
  if (header[0] === 'UseCase' || header[0] === 'Api') return [header[0]];
  return ROW_KEYS.get(header.join(','));
}

// A foreign key whose target is no entity of the table, or one whose key
// column is of another type (the target names another entity of a shared
// id).
function danglingForeignKey(rows) {
  const [entity, column, type, pk, target] = ['entity_id', 'column_name', 'column_type', 'is_pk', 'fk_target'].map((name) =>
    ENTITY_HEADER.indexOf(name),
  );
  const entities = new Set(rows.map((row) => row[entity]));
  const keyTypes = new Map();
  for (const row of rows) if (row[pk] === 'true' && !keyTypes.has(row[entity])) keyTypes.set(row[entity], row[type]);
  for (const row of rows) {
    if (row[target] === '') continue;
    const where = `the foreign key ${row[entity]}.${row[column]}`;
    if (!entities.has(row[target])) return `${where} names ${JSON.stringify(row[target])}, which is no entity of the table`;
    const keyType = keyTypes.get(row[target]);
    if (keyType !== undefined && keyType !== row[type]) {
      return `${where}, of type ${row[type]}, names ${JSON.stringify(row[target])}, whose key is of type ${keyType}`;
    }
  }
  return null;
}

await checkerMain('strict CSV reader (RFC 4180, line-feed records)', (items) =>
  eachItem(items, (item) => {
    const [header, ...rows] = parseStrictCsv(readText(item.file));
    const key = rowKey(header);
    if (!key) return null;
    const columns = key.map((name) => header.indexOf(name));
    const seen = new Set();
    for (const row of rows) {
      const subject = JSON.stringify(columns.map((c) => row[c]));
      if (seen.has(subject)) {
        return key.length === 1
          ? `the ${header[0] === 'UseCase' || header[0] === 'Api' ? 'matrix' : 'table'} has two rows for ${JSON.stringify(row[columns[0]])}`
          : `the table has two rows for ${key.map((name, i) => `${name} ${JSON.stringify(row[columns[i]])}`).join(', ')}`;
      }
      seen.add(subject);
    }
    return header.join(',') === ENTITY_HEADER.join(',') ? danglingForeignKey(rows) : null;
  }),
);
