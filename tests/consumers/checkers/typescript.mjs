// TypeScript sources: the TypeScript compiler as `tsc --strict --noEmit` would
// run it, all files in one program. Every file counts as a module of its own,
// so two files declaring the same type do not clash.

import path from 'node:path';

import { brief, checkerMain, readText } from '../lib/checker_main.mjs';
import { importPackage, packageVersion } from '../lib/paths.mjs';

const ts = (await importPackage('typescript')).default;

await checkerMain(`typescript ${packageVersion('typescript')} (tsc --strict --noEmit)`, (items) => {
  const messages = new Map(items.map((item) => [path.resolve(item.file), []]));
  const readable = [];
  for (const [file, list] of messages) {
    try {
      readText(file); // UTF-8 without a byte-order mark
      readable.push(file);
    } catch (error) {
      list.push(error.message);
    }
  }
  const program = ts.createProgram(readable, {
    strict: true,
    noEmit: true,
    target: ts.ScriptTarget.ES2022,
    module: ts.ModuleKind.ESNext,
    moduleResolution: ts.ModuleResolutionKind.Bundler,
    moduleDetection: ts.ModuleDetectionKind.Force,
    types: [],
    skipLibCheck: true,
  });
  const unplaced = [];
  for (const d of ts.getPreEmitDiagnostics(program)) {
    const text = ts.flattenDiagnosticMessageText(d.messageText, '\n');
    const list = d.file ? messages.get(path.resolve(d.file.fileName)) : undefined;
    if (!list) {
      unplaced.push(`TS${d.code}: ${text}`);
      continue;
    }
    const { line, character } = d.file.getLineAndCharacterOfPosition(d.start ?? 0);
    list.push(`line ${line + 1}, column ${character + 1}: TS${d.code}: ${text}`);
  }
  return items.map((item) => {
    const list = [...messages.get(path.resolve(item.file)), ...unplaced];
    return { file: item.file, ok: list.length === 0, message: list.length ? brief(list.join('\n')) : null };
  });
});
