// JSON Schema 2020-12 documents: Ajv's 2020 build with ajv-formats, in strict
// mode, with our "x-trovlet-" extension keywords registered. Strict mode
// rejects any other unknown keyword, and every definition under "$defs" is
// compiled (Ajv compiles only what is referenced otherwise), so a misspelt or
// mistyped extension member fails here. Then each definition is compiled on
// its own and must mean what it says: instances made from its properties
// pass, and instances that lack a required property, carry one too many, or
// hold a value of the wrong type, outside the enum or null where null is not
// allowed fail; an enum lists each value once. Its key must name the element
// it holds ("Dto.{id}" or "Entity.{id}", with "_2", "_3", ... where modules
// share the id), and a foreign key's target the definition it refers to.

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

const SAMPLES = { integer: 7, number: 1.5, string: 'text', boolean: true };
const FORMAT_SAMPLES = { date: ['2024-01-31', '31/01/2024'], 'date-time': ['2024-01-31T10:00:00Z', '2024-01-31 10:00'] };
// A value of each type that no other listed type takes.
const WRONG = { integer: 'text', number: 'text', string: 12345, boolean: 'text' };

const typesOf = (property) => [property.type].flat();

// A value the property takes.
function sample(property) {
  const value = property.enum ? property.enum.find((v) => v !== null) : FORMAT_SAMPLES[property.format]?.[0] ?? SAMPLES[typesOf(property)[0]];
  return value === undefined ? null : value;
}

// [what, instance, must pass] for one definition.
function instances(definition) {
  const properties = Object.entries(definition.properties ?? {});
  const required = new Set(definition.required ?? []);
  const full = Object.fromEntries(properties.map(([name, p]) => [name, sample(p)]));
  const only = (names) => Object.fromEntries(properties.filter(([n]) => names.has(n)).map(([n, p]) => [n, sample(p)]));
  const out = [
    ['every property', full, true],
    ['only the required properties', only(required), true],
    ['a property it does not declare', { ...full, 'not-a-declared-property': 1 }, false],
  ];
  for (const name of required) out.push([`no ${name}, which is required`, only(new Set([...required].filter((n) => n !== name))), false]);
  for (const [name, p] of properties) {
    const types = typesOf(p);
    const nullable = types.includes('null');
    out.push([`${name} null`, { ...full, [name]: null }, nullable]);
    const wrong = WRONG[types.find((t) => t !== 'null')];
    if (wrong !== undefined) out.push([`${name} ${JSON.stringify(wrong)}`, { ...full, [name]: wrong }, false]);
    if (p.enum) {
      for (const v of p.enum.filter((v) => v !== null)) out.push([`${name} ${JSON.stringify(v)}`, { ...full, [name]: v }, true]);
      out.push([`${name} outside its enum`, { ...full, [name]: 'not-an-enum-value' }, false]);
    } else if (FORMAT_SAMPLES[p.format]) {
      out.push([`${name} ${JSON.stringify(FORMAT_SAMPLES[p.format][1])}`, { ...full, [name]: FORMAT_SAMPLES[p.format][1] }, false]);
    }
  }
  return out;
}

// Why a definition does not mean what it says, or null.
function checkDefinition(key, definition) {
  const prefix = { dto: 'Dto.', entity: 'Entity.' }[definition['x-trovlet-kind']];
  const id = definition['x-trovlet-id'];
  const base = `${prefix}${id}`;
  if (!prefix || !(key === base || (key.startsWith(`${base}_`) && /^([2-9]|[1-9][0-9]+)$/.test(key.slice(base.length + 1))))) {
    return `$defs key "${key}" does not name the ${definition['x-trovlet-kind']} "${id}" it holds`;
  }
  for (const [name, property] of Object.entries(definition.properties ?? {})) {
    const texts = (property.enum ?? []).map((v) => JSON.stringify(v));
    const repeated = texts.find((t, i) => texts.indexOf(t) !== i);
    if (repeated) return `$defs "${key}" property ${name}: the enum lists ${repeated} twice`;
  }
  const validate = newAjv().compile(definition);
  for (const [what, instance, pass] of instances(definition)) {
    if (validate(instance) !== pass) {
      return `$defs "${key}" compiled on its own ${pass ? 'rejects' : 'accepts'} an instance with ${what}: ${JSON.stringify(instance)}`;
    }
  }
  return null;
}

// A foreign key's "x-trovlet-fk-target" names the entity it refers to, as
// its "$defs" key does ("Entity.{target}"), and that entity's key column is
// of the foreign key's type: a target naming another entity of a shared id
// shows here. Why not, or null.
function checkForeignKeys(defs) {
  const shape = (property) => JSON.stringify([typesOf(property).filter((t) => t !== 'null'), property.format ?? null]);
  for (const [key, definition] of Object.entries(defs)) {
    for (const [name, property] of Object.entries(definition.properties ?? {})) {
      const target = property['x-trovlet-fk-target'];
      if (target === undefined) continue;
      const where = `$defs "${key}" property ${name}`;
      const targetDefinition = defs[`Entity.${target}`];
      if (targetDefinition?.['x-trovlet-kind'] !== 'entity') return `${where}: its foreign-key target "${target}" names no entity definition`;
      const targetKey = Object.values(targetDefinition.properties ?? {}).find((p) => p['x-trovlet-primary-key']);
      if (targetKey && shape(targetKey) !== shape(property)) {
        return `${where}: of type ${shape(property)}, refers to "Entity.${target}", whose key is of type ${shape(targetKey)}`;
      }
    }
  }
  return null;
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
      for (const [key, definition] of Object.entries(value?.$defs ?? {})) {
        const problem = checkDefinition(key, definition);
        if (problem) return brief(problem);
      }
      const problem = checkForeignKeys(value?.$defs ?? {});
      if (problem) return brief(problem);
    } catch (error) {
      return brief(describe(error, ajv));
    }
    return null;
  }),
);
