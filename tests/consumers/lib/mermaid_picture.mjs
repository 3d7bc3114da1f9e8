// What a Mermaid text says it draws, and whether the picture Mermaid drew
// holds it: every edge written is an edge drawn, every text shows as
// written, and nothing in a text changed the theme, added markup, gave the
// picture a title or made it fetch anything.
//
// The text side reads the line forms trovlet writes (one statement a line,
// labels quoted or running to the end of their line); it is no general
// Mermaid reader.

// A name where an edge line stands: an id or an alias.
const NAME = String.raw`[A-Za-z0-9_.-]+`;
const SEQUENCE_NAME = String.raw`[A-Za-z0-9_]+`;

const SYNTAXES = [
  {
    id: 'flowchart',
    header: /^(?:flowchart|graph)\b/,
    edges: [
      new RegExp(String.raw`^\s*${NAME} (?:-->|---|-\.->)(?:\|(?:"[^"]*"|[^|"]*)\|)? ${NAME};?\s*$`),
      new RegExp(String.raw`^\s*${NAME} -\. description \.- ${NAME};?\s*$`),
    ],
    drawnEdges: 'path.flowchart-link',
  },
  {
    id: 'state',
    header: /^stateDiagram-v2\b/,
    edges: [new RegExp(String.raw`^\s*(?:\[\*\]|${NAME}) --> ${NAME}(?: : .*)?$`, 's')],
    drawnEdges: 'path.transition',
  },
  {
    id: 'sequence',
    header: /^sequenceDiagram\b/,
    edges: [new RegExp(String.raw`^\s*${SEQUENCE_NAME}(?:->>|-->>|->|-->)${SEQUENCE_NAME}: .*$`, 's')],
    drawnEdges: '.messageLine0, .messageLine1',
  },
  {
    id: 'er',
    header: /^erDiagram\b/,
    edges: [new RegExp(String.raw`^\s*${NAME} [|}][|o](?:--|\.\.)[|o][|{] ${NAME} : ".*"$`)],
    drawnEdges: 'path.relationshipLine',
  },
];

// The syntax of a text by its first line, or null.
export function mermaidSyntax(text) {
  const first = text.split('\n').find((l) => l.trim() !== '' && !l.trim().startsWith('%%')) ?? '';
  return SYNTAXES.find((s) => s.header.test(first.trim())) ?? null;
}

// The text's lines with every quoted label cut to "": a label may run over
// lines. Quotes inside labels are entity codes, and only the flowchart and
// the state declarations quote.
function statementLines(text, syntax) {
  if (syntax.id === 'flowchart') text = text.replaceAll(/"[^"]*"/g, '""');
  if (syntax.id === 'state') text = text.replaceAll(/^(\s*state )"[^"]*"( as )/gm, '$1""$2');
  return text.split('\n');
}

export function writtenEdges(text, syntax = mermaidSyntax(text)) {
  if (!syntax) return 0;
  return statementLines(text, syntax).filter((line) => syntax.edges.some((re) => re.test(line))).length;
}

// Mermaid's entity codes and line breaks, as the picture shows them.
export function decodeMermaidText(text) {
  return text
    .replaceAll('<span></span>', '')
    .replaceAll('<br/>', '\n')
    .replaceAll('#quot;', '"')
    .replaceAll(/#(\d+);/g, (_, n) => String.fromCodePoint(Number(n)));
}

function normalized(text) {
  return text.replaceAll(/\s+/g, ' ').trim();
}

// The texts a diagram shows, decoded, one per line of each label.
export function writtenTexts(text, syntax = mermaidSyntax(text)) {
  const raw = [];
  if (syntax?.id === 'flowchart' || syntax?.id === 'state') {
    // Every quoted text is a label; quotes inside are entity codes.
    for (const m of text.matchAll(/"([^"]*)"/g)) raw.push(m[1]);
  }
  for (const line of syntax ? statementLines(text, syntax) : []) {
    let m;
    if (syntax?.id === 'flowchart' && (m = /\|([^|"]+)\|/.exec(line))) raw.push(m[1]);
    if (syntax?.id === 'flowchart' && (m = /^\s*subgraph \S+?\[([^"\]]*)\]\s*$/.exec(line))) raw.push(m[1]);
    // A line runs to its line feed: LS and PS in a label are no line's end.
    if (syntax?.id === 'state' && (m = /^\s*\S+ --> \S+ : (.*)$/s.exec(line))) raw.push(m[1]);
    if (syntax?.id === 'sequence') {
      if ((m = /^\s*(?:actor|participant) \S+ as (.*)$/s.exec(line))) raw.push(m[1]);
      else if ((m = /^\s*(?:Note [^:]*|\S+?(?:->>|-->>|->|-->)\S+?): (.*)$/s.exec(line))) raw.push(m[1]);
    }
  }
  return raw
    .flatMap((t) => decodeMermaidText(t).split(/\r\n|\r|\n/))
    .map(normalized)
    .filter(Boolean);
}

// The HTML that labels are drawn with; any other element in a label came
// from a text.
const LABEL_HTML = new Set(['div', 'span', 'p', 'br']);
// Elements that fetch, link or run something.
const ACTIVE = new Set(['a', 'image', 'img', 'script', 'iframe', 'object', 'embed', 'video', 'audio', 'link', 'meta']);

// The theme's style sheet of a picture: its first <style>.
export function styleSheet(svgElement) {
  return svgElement.querySelector('style')?.textContent ?? '';
}

// What is wrong with the picture Mermaid drew of `text`: a list of
// messages, empty when it holds what was written. `drawn` is the renderer's
// { svg, title, desc, requests } with `document` the parsed SVG;
// `referenceStyle` the style sheet Mermaid draws a plain diagram of this
// type with.
export function pictureFaults(text, drawn, document, referenceStyle) {
  const faults = [];
  const syntax = mermaidSyntax(text);
  const svg = document.documentElement;
  for (const url of new Set(drawn.requests)) faults.push(`the picture fetched ${url}`);
  if (drawn.title) faults.push(`the picture has a title: ${drawn.title}`);
  if (drawn.desc) faults.push(`the picture has a description: ${drawn.desc}`);
  for (const element of svg.querySelectorAll('[class*="itleText"]')) {
    if (element.textContent.trim()) faults.push(`a text became the picture's title: ${element.textContent.trim()}`);
  }
  const markup = new Set();
  for (const element of svg.querySelectorAll('*')) {
    const name = element.localName;
    if (ACTIVE.has(name)) markup.add(`<${name}>`);
    else if (element.closest('foreignObject') && element.localName !== 'foreignObject' && !LABEL_HTML.has(name)) markup.add(`<${name}>`);
  }
  if (markup.size) faults.push(`markup from a text in the picture: ${[...markup].join(' ')}`);
  const styles = svg.querySelectorAll('style').length;
  if (styles > 1) faults.push(`${styles} style sheets in the picture, one expected`);
  if (referenceStyle !== undefined && !styleSheet(svg).startsWith(referenceStyle)) {
    faults.push('the theme differs from the default one');
  }
  if (syntax) {
    const written = writtenEdges(text, syntax);
    const shown = svg.querySelectorAll(syntax.drawnEdges).length;
    if (written !== shown) faults.push(`${written} edge(s) written, ${shown} drawn`);
    const shownText = normalized(
      [...svg.querySelectorAll('foreignObject, text')].map((e) => e.textContent).join('\n'),
    );
    const missing = writtenTexts(text, syntax).filter((t) => !shownText.includes(t));
    if (missing.length) faults.push(`text not shown as written: ${missing.slice(0, 3).map((t) => JSON.stringify(t)).join(', ')}`);
  } else {
    faults.push('not a diagram type trovlet writes');
  }
  return faults;
}

// A plain diagram of each type, whose style sheet is the default theme's.
export const REFERENCE_DIAGRAMS = {
  'flowchart-v2': 'flowchart LR\n  a --> b\n',
  stateDiagram: 'stateDiagram-v2\n  a --> b\n',
  sequence: 'sequenceDiagram\n  a->>b: m\n',
  er: 'erDiagram\n  a ||--o{ b : ""\n',
};
