// AsyncAPI 3.1.0 documents: @asyncapi/parser; any diagnostic of error
// severity rejects the document. Then the document must mean what it says
// of each event: no two channels on one address (a broker would carry two
// events on one topic), each operation's x-trovlet- members equal to those
// of the message it refers to, and every message that is raised (or in the
// outbox) carried by a send operation, every one that triggers anything by
// a receive operation. Two events merged into one channel and message fail
// here: an operation of the one then points at the other's message.

import { brief, checkerMain, eachItem, readDocument } from '../lib/checker_main.mjs';
import { importPackage, packageVersion } from '../lib/paths.mjs';

const ERROR = 0; // Spectral's DiagnosticSeverity.Error

const SEND = ['x-trovlet-raised-by-usecases', 'x-trovlet-outbox'];
const RECEIVE = ['x-trovlet-triggers-usecases', 'x-trovlet-triggers-bucs', 'x-trovlet-transitions'];

// The parser's rule set checks each document against JSON Schemas of its
// own, which Spectral compiles again for every document, in Ajv instances
// made for that document: about a second a document, most of this reader's
// time. A schema object met in an earlier document is the rule set's own (a
// document's schemas are new objects at each parse): it is compiled once, in
// instances of its own that no document's schema enters, and its validator
// serves every later document. A document's own schemas are compiled as
// before, in its own instances.
async function compileRuleSetSchemasOnce() {
  // The CommonJS module's own exports, which the parser's requires get too.
  const ajv = (await importPackage('@stoplight/spectral-functions/dist/schema/ajv')).default;
  const perDocument = ajv.createAjvInstances;
  const firstMetBy = new WeakMap();
  const shared = perDocument();
  ajv.createAjvInstances = () => {
    const own = perDocument();
    const assign = (schema, dialect, allErrors) => {
      const first = firstMetBy.get(schema);
      if (first === undefined) firstMetBy.set(schema, assign);
      return first === undefined || first === assign ? own(schema, dialect, allErrors) : shared(schema, dialect, allErrors);
    };
    return assign;
  };
}
await compileRuleSetSchemasOnce();

const { Parser } = await importPackage('@asyncapi/parser');
const parser = new Parser();

// The value a local "$ref" names, following further "$ref"s; undefined when
// it names nothing.
function resolve(document, ref) {
  let value = { $ref: ref };
  for (let hops = 0; typeof value?.$ref === 'string' && hops < 16; ++hops) {
    if (!value.$ref.startsWith('#/')) return undefined;
    value = value.$ref
      .slice(2)
      .split('/')
      .map((part) => decodeURIComponent(part).replaceAll('~1', '/').replaceAll('~0', '~'))
      .reduce((at, key) => (at !== null && typeof at === 'object' && Object.hasOwn(at, key) ? at[key] : undefined), document);
  }
  return typeof value?.$ref === 'string' ? undefined : value;
}

const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

// Why the document does not say what its events do, or null.
function checkMeaning(document) {
  const addresses = new Map();
  for (const [key, channel] of Object.entries(document?.channels ?? {})) {
    if (typeof channel?.address !== 'string') continue;
    const other = addresses.get(channel.address);
    if (other !== undefined) return `channels "${other}" and "${key}" share the address ${JSON.stringify(channel.address)}`;
    addresses.set(channel.address, key);
  }
  const carried = { send: new Set(), receive: new Set() };
  for (const [key, operation] of Object.entries(document?.operations ?? {})) {
    const members = { send: SEND, receive: RECEIVE }[operation?.action] ?? [];
    for (const { $ref } of operation?.messages ?? []) {
      const message = resolve(document, $ref);
      if (message === undefined) continue; // the parser tells unresolved references
      carried[operation.action]?.add(message);
      for (const name of members) {
        if (!same(operation[name], message[name])) {
          return `operation "${key}" has ${name} ${JSON.stringify(operation[name])}, but its message (${$ref}) has ${JSON.stringify(message[name])}`;
        }
      }
    }
  }
  for (const [key, message] of Object.entries(document?.components?.messages ?? {})) {
    if ((message?.[SEND[0]]?.length || message?.[SEND[1]]) && !carried.send.has(message)) {
      return `message "${key}" is raised, but no send operation carries it`;
    }
    if (RECEIVE.some((name) => message?.[name]?.length) && !carried.receive.has(message)) {
      return `message "${key}" triggers use cases, BUCs or transitions, but no receive operation carries it`;
    }
  }
  return null;
}

await checkerMain(`@asyncapi/parser ${packageVersion('@asyncapi/parser')}`, (items) =>
  eachItem(items, async (item) => {
    const { text, value } = readDocument(item.file);
    if (value !== undefined && value?.asyncapi !== '3.1.0') {
      return `"asyncapi" is ${JSON.stringify(value?.asyncapi)}, not 3.1.0`;
    }
    const { document, diagnostics } = await parser.parse(text, { source: item.file });
    const errors = diagnostics.filter((d) => d.severity === ERROR);
    if (errors.length === 0 && !document) return 'the parser returned no document';
    if (errors.length === 0) return value === undefined ? null : checkMeaning(value);
    return brief(
      errors
        .map((d) => `${d.code}: ${d.message} (at ${d.path.length ? d.path.join('/') : 'the root'}, line ${(d.range?.start?.line ?? -1) + 1})`)
        .join('\n'),
    );
  }),
);
