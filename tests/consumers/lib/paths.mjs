// Where the stage finds the repository, its npm readers and the external tools.

import { existsSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

export const consumersDir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
export const repoRoot = path.resolve(consumersDir, '..', '..');

// The npm readers live in build/consumers (scripts/install-consumers.sh), never
// beside the sources; TROVLET_CONSUMERS_DIR points elsewhere when wanted.
export const installDir = path.resolve(process.env.TROVLET_CONSUMERS_DIR ?? path.join(repoRoot, 'build', 'consumers'));
export const nodeModulesDir = path.join(installDir, 'node_modules');

// Scratch space of one run, emptied at its start.
export const workDir = path.join(installDir, 'work');

export function relativeToRepo(file) {
  const rel = path.relative(repoRoot, file);
  return rel.startsWith('..') ? file : rel;
}

const requireFromInstall = createRequire(path.join(installDir, 'package.json'));

// Imports an npm package from the install folder (ESM and CommonJS alike).
export async function importPackage(name) {
  return import(pathToFileURL(requireFromInstall.resolve(name)).href);
}

export function packageVersion(name) {
  return JSON.parse(readFileSync(path.join(nodeModulesDir, name, 'package.json'), 'utf8')).version;
}

export function javaCommand() {
  return process.env.JAVA_HOME ? path.join(process.env.JAVA_HOME, 'bin', 'java') : 'java';
}

export function plantumlJar() {
  const candidates = [process.env.PLANTUML_JAR, '/usr/share/plantuml/plantuml.jar'].filter(Boolean);
  return candidates.find((p) => existsSync(p)) ?? null;
}

// The TLA+ tools: ../shared/tools/tla beside the repository (CI lays it there),
// else TROVLET_TLA_TOOLS.
export function tlaToolsDir() {
  const candidates = [process.env.TROVLET_TLA_TOOLS, path.join(repoRoot, '..', 'shared', 'tools', 'tla')].filter(Boolean);
  return candidates.find((d) => existsSync(path.join(d, 'sany')) && existsSync(path.join(d, 'tlc'))) ?? null;
}
