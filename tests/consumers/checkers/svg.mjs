// SVG pictures (diagram --format svg): well-formed XML with an <svg> root, as
// a browser's XML parser reads it, no PlantUML error picture, and everything
// the PlantUML text asked for drawn (the text as PlantUML keeps it in the
// picture, after its preprocessor).

import { brief, checkerMain, eachItem, readText } from '../lib/checker_main.mjs';
import { importPackage, packageVersion } from '../lib/paths.mjs';
import { plantumlSourceOfSvg, undrawn } from '../lib/plantuml_drawn.mjs';
import { misdrawnErEnds, misdrawnNodes } from '../lib/plantuml_nodes.mjs';
import { plantumlErrorPicture } from '../lib/plantuml_picture.mjs';

const { JSDOM } = await importPackage('jsdom');
const { window } = new JSDOM('');

await checkerMain(`XML parser of jsdom ${packageVersion('jsdom')}`, (items) =>
  eachItem(items, (item) => {
    const text = readText(item.file);
    const doc = new window.DOMParser().parseFromString(text, 'image/svg+xml');
    const error = doc.getElementsByTagName('parsererror')[0];
    if (error) return `not well-formed XML: ${brief(error.textContent, 3)}`;
    if (doc.documentElement?.localName !== 'svg') return `the root element is <${doc.documentElement?.localName}>, not <svg>`;
    const picture = plantumlErrorPicture(text);
    if (picture) return picture;
    const source = plantumlSourceOfSvg(text);
    const problems = source === null ? [] : [...undrawn(source, text), ...misdrawnNodes(source, text), ...misdrawnErEnds(source, text)];
    return problems.length ? problems.join('\n') : null;
  }),
);
