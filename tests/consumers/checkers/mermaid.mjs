// Mermaid diagrams: drawn to SVG by Mermaid itself (mermaid-cli in Debian's
// Chromium, one browser for every file), then the picture is looked at: a
// drawing error rejects the file, and so does a picture that lacks an edge
// or a text of the diagram, or that a text changed (a theme, markup, a
// title, a fetch), or whose nodes are not those the text declares. See
// lib/mermaid_picture.mjs and lib/mermaid_nodes.mjs.

import { brief, checkerMain, eachItem, jobs, readText } from '../lib/checker_main.mjs';
import { mermaidSyntax, pictureFaults, REFERENCE_DIAGRAMS } from '../lib/mermaid_picture.mjs';
import { misdrawnErEnds, misdrawnMermaidNodes } from '../lib/mermaid_nodes.mjs';
import { openRenderer } from '../lib/mermaid_render.mjs';
import { importPackage, packageVersion } from '../lib/paths.mjs';

const { JSDOM } = await importPackage('jsdom');

function parseSvg(svg) {
  return new JSDOM(svg, { contentType: 'image/svg+xml' }).window.document;
}

const renderer = await openRenderer();
// The default theme's style sheet per diagram type, drawn once.
const referenceStyles = new Map();
async function referenceStyle(type) {
  if (!(type in REFERENCE_DIAGRAMS)) return undefined;
  if (!referenceStyles.has(type)) {
    referenceStyles.set(
      type,
      renderer.render(REFERENCE_DIAGRAMS[type]).then((d) => parseSvg(d.svg).querySelector('style')?.textContent ?? ''),
    );
  }
  return referenceStyles.get(type);
}

const reader = `mermaid ${packageVersion('mermaid')} via mermaid-cli ${packageVersion('@mermaid-js/mermaid-cli')} in Chromium`;

await checkerMain(reader, async (items) => {
  try {
    return await eachItem(
      items,
      async (item) => {
        const text = readText(item.file);
        let drawn;
        try {
          drawn = await renderer.render(text);
        } catch (error) {
          return brief(error?.message ?? error);
        }
        const document = parseSvg(drawn.svg);
        const type = document.documentElement.getAttribute('aria-roledescription');
        const faults = [
          ...pictureFaults(text, drawn, document, await referenceStyle(type)),
          ...misdrawnMermaidNodes(text, mermaidSyntax(text)?.id, document.documentElement),
          ...misdrawnErEnds(text, mermaidSyntax(text)?.id, document.documentElement),
        ];
        return faults.length ? faults.join('\n') : null;
      },
      Math.min(jobs(), 3),
    );
  } finally {
    await renderer.close();
  }
});
