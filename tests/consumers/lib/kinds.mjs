// The output kinds and their readers: one row per kind. A file's kind comes
// from its extension; a .json or .yaml file is told apart by its first members.

import { existsSync } from 'node:fs';
import path from 'node:path';

import { chromiumPath } from './mermaid_render.mjs';
import { nodeModulesDir, plantumlJar, tlaToolsDir } from './paths.mjs';

const needsNpm = () => (existsSync(nodeModulesDir) ? null : `npm readers missing in ${nodeModulesDir} (run scripts/install-consumers.sh)`);
const needsPlantuml = () => (plantumlJar() ? null : 'plantuml.jar not found (Debian plantuml, or PLANTUML_JAR)');
const needsChromium = () => needsNpm() ?? (chromiumPath() ? null : 'Chromium not found (Debian chromium, or TROVLET_CHROMIUM)');
const needsTla = () => (tlaToolsDir() ? null : 'TLA+ tools not found at ../shared/tools/tla (or TROVLET_TLA_TOOLS)');

// id: the kind's name, also the folder of its broken fixtures and its checker
// script checkers/<id>.mjs (with "-" as "_"); extensions: the files it owns;
// suffix: the extension a file of this kind is given when it has none of its
// own (a printed document, an output written under another name); split: a
// reader slow per file, worth several processes; missing: why its reader
// cannot run here, or null.
export const KINDS = [
  { id: 'plantuml', what: 'PlantUML diagram', extensions: ['.puml', '.plantuml'], suffix: '.puml', missing: needsPlantuml },
  { id: 'mermaid', what: 'Mermaid diagram', extensions: ['.mmd', '.mermaid'], suffix: '.mmd', missing: needsChromium },
  { id: 'openapi', split: true, what: 'OpenAPI 3.0.3 document', extensions: [], suffix: '.json', missing: needsNpm },
  { id: 'asyncapi', split: true, what: 'AsyncAPI 3.1.0 document', extensions: [], suffix: '.json', missing: needsNpm },
  { id: 'json-schema', split: true, what: 'JSON Schema 2020-12 document', extensions: [], suffix: '.json', missing: needsNpm },
  { id: 'json', what: 'JSON document', extensions: ['.json'], suffix: '.json', missing: () => null },
  { id: 'csv', what: 'CSV table', extensions: ['.csv'], suffix: '.csv', missing: () => null },
  { id: 'dbml', split: true, what: 'DBML schema', extensions: ['.dbml'], suffix: '.dbml', missing: needsNpm },
  { id: 'typescript', what: 'TypeScript source', extensions: ['.ts'], suffix: '.ts', missing: needsNpm },
  { id: 'tla', what: 'TLA+ module (with its TLC configuration)', extensions: ['.tla', '.cfg'], suffix: '.tla', missing: needsTla },
  { id: 'svg', what: 'SVG picture', extensions: ['.svg'], suffix: '.svg', missing: needsNpm },
  { id: 'png', what: 'PNG picture', extensions: ['.png'], suffix: '.png', missing: () => null },
];

export const kindById = new Map(KINDS.map((k) => [k.id, k]));

export function checkerScript(kind) {
  return `${kind.id.replaceAll('-', '_')}.mjs`;
}

// The kind of a JSON document: OpenAPI, AsyncAPI and JSON Schema documents
// name themselves in a top-level member.
function jsonKind(text) {
  let value;
  try {
    value = JSON.parse(text);
  } catch {
    return 'json'; // the strict reader says what is wrong
  }
  if (value && typeof value === 'object' && !Array.isArray(value)) {
    if (typeof value.openapi === 'string') return 'openapi';
    if (typeof value.asyncapi === 'string') return 'asyncapi';
    if (typeof value.$schema === 'string' && value.$schema.includes('json-schema.org')) return 'json-schema';
  }
  return 'json';
}

function yamlKind(text) {
  if (/^openapi\s*:/m.test(text)) return 'openapi';
  if (/^asyncapi\s*:/m.test(text)) return 'asyncapi';
  return null;
}

// The kind id of a file, or null when no reader takes it.
export function kindOfFile(file, readText) {
  const ext = path.extname(file).toLowerCase();
  if (ext === '.json') return jsonKind(readText());
  if (ext === '.yaml' || ext === '.yml') return yamlKind(readText());
  return KINDS.find((k) => k.extensions.includes(ext))?.id ?? null;
}
