// The frame of every checker script: `node checkers/<kind>.mjs ITEMS.json`.
// ITEMS.json holds [{ file, display, ... }]; the script prints one JSON object
// { reader, results: [{ file, ok, message }] } on standard output, one result
// per item. A checker that cannot run at all exits non-zero with the reason on
// standard error, and the runner fails each of its items with that reason.

import { readFileSync } from 'node:fs';

import { mapLimited } from './child.mjs';
import { decodeUtf8, parseStrictJson } from './strict_json.mjs';

export async function checkerMain(reader, checkAll) {
  const items = JSON.parse(readFileSync(process.argv[2], 'utf8'));
  let results;
  try {
    results = await checkAll(items);
  } catch (error) {
    process.stderr.write(`${error?.stack ?? error}\n`);
    process.exit(2);
  }
  // Some readers leave timers or workers behind: the process ends once the
  // results are out, and not before (a pipe takes a long text in parts).
  process.stdout.write(`${JSON.stringify({ reader: typeof reader === 'function' ? reader() : reader, results })}\n`, () =>
    process.exit(0),
  );
}

// Checks items with `checkOne(item) -> message | null`, `limit` at a time; a
// thrown error is the rejection message.
export async function eachItem(items, checkOne, limit = 1) {
  return mapLimited(items, limit, async (item) => {
    let message = null;
    try {
      message = await checkOne(item);
    } catch (error) {
      message = String(error?.message ?? error);
    }
    return { file: item.file, ok: message === null, message };
  });
}

// How many child processes a checker may run at once.
export function jobs() {
  return Math.max(1, Number(process.env.TROVLET_CONSUMERS_JOBS) || 1);
}

export function readText(file, what = 'the file') {
  return decodeUtf8(readFileSync(file), what);
}

// Reads a JSON document strictly; YAML files are left to the reader itself.
export function readDocument(file) {
  const text = readText(file);
  if (/\.ya?ml$/i.test(file)) return { text, value: undefined };
  try {
    return { text, value: parseStrictJson(text) };
  } catch (error) {
    throw new Error(`strict JSON reader: ${error.message}`);
  }
}

// Cuts a long reader message down to a few lines.
export function brief(message, lines = 6) {
  const all = String(message).trimEnd().split('\n');
  return all.length > lines ? [...all.slice(0, lines), `... (${all.length - lines} more lines)`].join('\n') : all.join('\n');
}
