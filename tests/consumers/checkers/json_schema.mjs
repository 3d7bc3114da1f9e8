// JSON Schema 2020-12 documents: Ajv's 2020 build with ajv-formats, in strict
// mode, with our "x-trovlet-" extension keywords registered. Strict mode
// rejects any other unknown keyword, and every definition under "$defs" is
// compiled (Ajv compiles only what is referenced otherwise), so a misspelt or
// mistyped extension member fails here.

import { brief, checkerMain, eachItem, readDocument } from '../lib/checker_main.mjs';
import { importPackage, packageVersion } from '../lib/paths.mjs';

const flag = { const: true };
const text = { type: 'string' };
const columnLists = { type: 'array', minItems: 1, items: { type: 'array', items: { type: 'string' } } };

// The extension keywords we write, with the values they may hold.
const EXTENSION_KEYWORDS = {
  // on a property (a column or a DTO field)
  'x-trovlet-primary-key': flag,
  'x-trovlet-unique': flag,
  'x-trovlet-indexed': flag,
  'x-trovlet-foreign-key': flag,
  'x-trovlet-fk-target': text,
  'x-trovlet-fk-optional': flag,
  'x-trovlet-fk-on-delete': text,
  'x-trovlet-fk-on-update': text,
  'x-trovlet-check-constraints': { type: 'array', minItems: 1, items: text },
  'x-trovlet-soft-delete': flag,
  'x-trovlet-history': flag,
  'x-trovlet-tenant-scope': flag,
  'x-trovlet-derived': text,
  // on a definition (a DTO or an entity)
  'x-trovlet-kind': { enum: ['dto', 'entity'] },
  'x-trovlet-id': text,
  'x-trovlet-indexes': columnLists,
  'x-trovlet-unique-constraints': columnLists,
};

const Ajv2020 = (await importPackage('ajv/dist/2020')).default;
const addFormats = (await importPackage('ajv-formats')).default;

function newAjv() {
  const ajv = new Ajv2020({ strict: true, strictTypes: true, strictRequired: true, allowUnionTypes: true, allErrors: true });
  addFormats(ajv);
  for (const [keyword, metaSchema] of Object.entries(EXTENSION_KEYWORDS)) ajv.addKeyword({ keyword, metaSchema });
  return ajv;
}

function pointerFragment(key) {
  return encodeURIComponent(key.replaceAll('~', '~0').replaceAll('/', '~1'));
}

function describe(error, ajv) {
  if (error?.errors) return ajv.errorsText(error.errors, { separator: '\n' });
  return String(error?.message ?? error);
}

await checkerMain(`ajv ${packageVersion('ajv')} (2020-12, strict) with ajv-formats ${packageVersion('ajv-formats')}`, (items) =>
  eachItem(items, (item) => {
    const { value } = readDocument(item.file);
    const ajv = newAjv();
    const id = 'trovlet:document';
    try {
      if (!ajv.validateSchema(value)) return brief(ajv.errorsText(ajv.errors, { separator: '\n' }));
      ajv.addSchema(value, id);
      ajv.getSchema(id);
      for (const key of Object.keys(value?.$defs ?? {})) ajv.getSchema(`${id}#/$defs/${pointerFragment(key)}`);
    } catch (error) {
      return brief(describe(error, ajv));
    }
    return null;
  }),
);
