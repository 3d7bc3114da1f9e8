// Mermaid diagrams: mermaid's own parse, headless. Mermaid expects a browser;
// jsdom supplies the window and document that it and DOMPurify (which cleans
// labels while parsing) look for when they load, so they are set up first.
// A sequence diagram's box asks `new Option()` whether its colour is one.

import { brief, checkerMain, eachItem, readText } from '../lib/checker_main.mjs';
import { importPackage, packageVersion } from '../lib/paths.mjs';

const { JSDOM } = await importPackage('jsdom');
const { window } = new JSDOM('<!DOCTYPE html><html><body></body></html>', { pretendToBeVisual: true });
globalThis.window = window;
globalThis.document = window.document;
for (const name of ['Element', 'HTMLElement', 'SVGElement', 'Node', 'DOMParser', 'MutationObserver', 'Option']) {
  if (!(name in globalThis)) globalThis[name] = window[name];
}

const mermaid = (await importPackage('mermaid')).default;
mermaid.initialize({ startOnLoad: false, securityLevel: 'strict' });

await checkerMain(`mermaid ${packageVersion('mermaid')} parse (jsdom ${packageVersion('jsdom')})`, (items) =>
  eachItem(items, async (item) => {
    const text = readText(item.file);
    try {
      await mermaid.parse(text);
    } catch (error) {
      return brief(error?.message ?? error);
    }
    return null;
  }),
);
