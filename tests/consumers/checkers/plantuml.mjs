// PlantUML diagrams: Debian's PlantUML renders every file to SVG, all in one
// Java run. A file fails when PlantUML names it in an error line, draws no
// image for it, draws an error picture instead of the diagram, or draws
// something else than the text asks for: an arrow left out, a text not
// shown as written, a title, header or footer that the text never asked for,
// a node left out, drawn twice, in another shape or made up (an undeclared
// name drawn as an actor; lib/plantuml_nodes.mjs).

import { mkdirSync, readFileSync, existsSync, rmSync, copyFileSync } from 'node:fs';
import path from 'node:path';

import { brief, checkerMain, jobs, readText } from '../lib/checker_main.mjs';
import { describeEnd, run } from '../lib/child.mjs';
import { javaCommand, plantumlJar, workDir } from '../lib/paths.mjs';
import { undrawn } from '../lib/plantuml_drawn.mjs';
import { misdrawnErEnds, misdrawnNodes } from '../lib/plantuml_nodes.mjs';
import { plantumlErrorPicture } from '../lib/plantuml_picture.mjs';

// Every file in one Java run, as a Java start costs seconds: a batch only
// bounds the command line, and 5000 staged paths stay far below Linux's.
const BATCH = 5000;

const jar = plantumlJar();
if (!jar) throw new Error('plantuml.jar not found (install Debian plantuml or set PLANTUML_JAR)');

async function version() {
  const r = await run(javaCommand(), ['-Djava.awt.headless=true', '-jar', jar, '-version'], { timeoutMs: 120_000 });
  const m = /PlantUML version ([^\s(]+)/.exec(r.stdout);
  return m ? `PlantUML ${m[1]} rendering to SVG` : 'PlantUML rendering to SVG';
}

async function renderBatch(items, dir) {
  const inDir = path.join(dir, 'in');
  const outDir = path.join(dir, 'svg');
  mkdirSync(inDir, { recursive: true });
  mkdirSync(outDir, { recursive: true });
  const staged = items.map((item, i) => {
    const file = path.join(inDir, `${i}.puml`);
    copyFileSync(item.file, file);
    return file;
  });
  const result = await run(
    javaCommand(),
    ['-Djava.awt.headless=true', '-jar', jar, '-tsvg', '-charset', 'UTF-8', '-nbthread', String(jobs()), '-o', outDir, ...staged],
    { timeoutMs: 900_000 },
  );
  const errorLines = new Map();
  for (const m of result.stderr.matchAll(/^Error line (\d+) in file: (.*)$/gm)) errorLines.set(path.resolve(m[2]), Number(m[1]));
  const noImage = new Set([...result.stderr.matchAll(/^Warning: no image in (.*)$/gm)].map((m) => path.resolve(m[1])));
  const runFailed = result.status !== 0 && result.status !== 200; // 200: some diagram has an error
  return items.map((item, i) => {
    const svgFile = path.join(outDir, `${i}.svg`);
    const svg = existsSync(svgFile) ? readFileSync(svgFile, 'utf8') : null;
    const problems = [];
    let source = '';
    try {
      source = readText(item.file);
    } catch (error) {
      problems.push(error.message);
    }
    // PlantUML counts lines from 0.
    const line = errorLines.get(path.resolve(staged[i]));
    if (line !== undefined) problems.push(`error at line ${line + 1}: ${JSON.stringify(source.split('\n')[line] ?? '')}`);
    if (noImage.has(path.resolve(staged[i])) || svg === null) problems.push('PlantUML drew no image (is there a @startuml block?)');
    const picture = svg === null ? null : plantumlErrorPicture(svg);
    if (picture) problems.push(picture);
    if (problems.length === 0 && svg !== null) problems.push(...undrawn(source, svg), ...misdrawnNodes(source, svg), ...misdrawnErEnds(source, svg));
    if (problems.length === 0 && runFailed) problems.push(`${describeEnd(result, 'PlantUML')}: ${brief(result.stderr, 4)}`);
    return { file: item.file, ok: problems.length === 0, message: problems.length ? problems.join('\n') : null };
  });
}

const reader = await version();
await checkerMain(reader, async (items) => {
  const dir = path.join(workDir, 'plantuml');
  rmSync(dir, { recursive: true, force: true });
  const results = [];
  for (let start = 0; start < items.length; start += BATCH) {
    results.push(...(await renderBatch(items.slice(start, start + BATCH), path.join(dir, String(start)))));
  }
  return results;
});
