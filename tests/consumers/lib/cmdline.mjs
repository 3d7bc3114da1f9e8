// Reads a golden case's `cmd` line the way tests/golden_test.cpp does.

// Splits like a shell line: 'single quotes', "double quotes" with \\ \" \n \t
// \xNN escapes, bare words.
export function splitCommand(line) {
  const words = [];
  let word = '';
  let inWord = false;
  for (let i = 0; i < line.length; i++) {
    const c = line[i];
    if (c === ' ' || c === '\t' || c === '\n' || c === '\r') {
      if (inWord) words.push(word);
      word = '';
      inWord = false;
      continue;
    }
    inWord = true;
    if (c === "'") {
      for (i++; i < line.length && line[i] !== "'"; i++) word += line[i];
    } else if (c === '"') {
      for (i++; i < line.length && line[i] !== '"'; i++) {
        if (line[i] !== '\\' || i + 1 >= line.length) {
          word += line[i];
          continue;
        }
        const e = line[++i];
        if (e === 'n') word += '\n';
        else if (e === 't') word += '\t';
        else if (e === 'x' && i + 2 < line.length) {
          word += String.fromCharCode(parseInt(line.slice(i + 1, i + 3), 16));
          i += 2;
        } else word += e;
      }
    } else {
      word += c;
    }
  }
  if (inWord) words.push(word);
  return words;
}

// Options that take no value; every other option takes one.
const FLAGS = new Set(['--show-description', '--write', '--check', '--help', '-h', '--version', '-V']);

// { command, options: Map(name -> [values]), inputs: [paths] } of a split line.
export function readCommand(words) {
  const [command, ...rest] = words;
  const options = new Map();
  const inputs = [];
  const add = (name, value) => options.set(name, [...(options.get(name) ?? []), value]);
  for (let i = 0; i < rest.length; i++) {
    const w = rest[i];
    if (w === '--') {
      inputs.push(...rest.slice(i + 1));
      break;
    }
    if (!w.startsWith('-') || w === '-') {
      inputs.push(w);
      continue;
    }
    const eq = w.indexOf('=');
    if (w.startsWith('--') && eq > 0) add(w.slice(0, eq), w.slice(eq + 1));
    else if (FLAGS.has(w)) add(w, true);
    else add(w, rest[++i]);
  }
  return { command, options, inputs };
}

const last = (options, name, fallback) => options.get(name)?.at(-1) ?? fallback;

// The reader kind of what a command prints on standard output, or null when
// it prints no document (tables, "wrote" lines, diagnostics).
export function stdoutKind({ command, options }) {
  const format = last(options, '--format', 'table');
  if (command === 'list' || command === 'lint') return { json: 'json', csv: 'csv' }[format] ?? null;
  if (command === 'states') return { json: 'json', csv: 'csv', 'type-script': 'typescript' }[format] ?? null;
  return null;
}

const EXPORT_KINDS = {
  openapi: 'openapi',
  asyncapi: 'asyncapi',
  dbml: 'dbml',
  'json-schema': 'json-schema',
  'type-script-states': 'typescript',
  'typescript-states': 'typescript',
  'mermaid-er': 'mermaid',
  'plantuml-er': 'plantuml',
};

// The reader kind of the one file a command writes, for a file whose name
// does not tell (`--out actors.txt`); null when the command writes no single
// kind of file.
export function writtenKind({ command, options }) {
  if (command === 'csv') return 'csv';
  if (command === 'export') return EXPORT_KINDS[last(options, '--kind', 'openapi')] ?? null;
  if (command === 'diagram') return { puml: 'plantuml', mermaid: 'mermaid', svg: 'svg', png: 'png' }[last(options, '--format', 'puml')] ?? null;
  return null;
}
