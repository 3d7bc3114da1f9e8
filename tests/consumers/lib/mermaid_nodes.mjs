// Tells whether Mermaid drew the nodes a text declares, each once and in
// its own shape, and no node the text never declared. A name that only an
// edge line names is a node all the same to Mermaid: a flowchart draws it
// as a bare box showing the raw name, an ER diagram as an empty entity.
//
// What the SVG tells (mermaid 11): each node is a `g.node` whose id ends in
// "-flowchart-NAME-N", "-state-NAME-N" or "-entity-NAME-N"; a flowchart
// node's first child is its shape.

// The shape a flowchart node line asks for, by its opening bracket, and how
// mermaid draws it: the first child's element and whether its corners are
// rounded.
const SHAPES = [
  { open: '([', close: '])', shape: 'stadium' },
  { open: '[/', close: '/]', shape: 'polygon' },
  { open: '[(', close: ')]', shape: 'cylinder' },
  { open: '[[', close: ']]', shape: 'polygon' },
  { open: '[', close: ']', shape: 'box' },
  { open: '{', close: '}', shape: 'polygon' },
  { open: '(', close: ')', shape: 'rounded' },
];

function escaped(text) {
  return text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
}

const NAME = String.raw`[A-Za-z0-9_.-]+`;
const FLOWCHART_NODE = new RegExp(
  String.raw`^\s*(${NAME})(${SHAPES.map((s) => `${escaped(s.open)}""${escaped(s.close)}`).join('|')})(?::::\w+)?\s*;?\s*$`,
);
const STATE_NODE = new RegExp(String.raw`^\s*state "" as (${NAME})\s*$`);
// An entity whose name markdown would emphasise is written with its label.
const ER_ENTITY = new RegExp(String.raw`^\s*(${NAME})(?:\[""\])? \{\s*$`);

// The nodes a text declares, by name, with the shape a flowchart asks for.
// Labels are cut to "" first: they may run over lines, and quotes inside
// them are entity codes.
export function declaredMermaidNodes(text, syntaxId) {
  const nodes = new Map();
  text.replaceAll(/"[^"]*"/g, '""').split('\n').forEach((line) => {
    let m;
    if (syntaxId === 'flowchart' && (m = FLOWCHART_NODE.exec(line))) {
      const brackets = m[2].split('""');
      nodes.set(m[1], SHAPES.find((s) => s.open === brackets[0]).shape);
    } else if (syntaxId === 'state' && (m = STATE_NODE.exec(line))) {
      nodes.set(m[1], null);
    } else if (syntaxId === 'er' && (m = ER_ENTITY.exec(line))) {
      nodes.set(m[1], null);
    }
  });
  return nodes;
}

// How mermaid drew a flowchart node.
function drawnShape(node) {
  const first = node.firstElementChild;
  if (!first) return 'none';
  const classes = first.getAttribute('class') ?? '';
  if (first.localName === 'polygon') return 'polygon';
  if (first.localName === 'rect') return Number(first.getAttribute('rx') ?? 0) > 0 ? 'rounded' : 'box';
  if (first.localName === 'path' && classes.includes('outer-path')) return 'cylinder';
  if (first.localName === 'g' && classes.includes('outer-path')) return 'stadium';
  return first.localName;
}

const DRAWN_ID = /-(flowchart|state|entity)-(.+)-\d+$/;

// Why the nodes drawn are not those the text declares; empty when they are.
export function misdrawnMermaidNodes(text, syntaxId, svgElement) {
  if (!['flowchart', 'state', 'er'].includes(syntaxId)) return [];
  const declared = declaredMermaidNodes(text, syntaxId);
  const problems = [];
  const times = new Map();
  for (const node of svgElement.querySelectorAll('g.node')) {
    const m = DRAWN_ID.exec(node.id);
    if (!m) continue;
    const name = m[2];
    if (syntaxId === 'state' && /^root_(start|end)$|_(start|end)$/.test(name) && !declared.has(name)) continue;
    times.set(name, (times.get(name) ?? 0) + 1);
    if (!declared.has(name)) {
      problems.push(`${name} is drawn, but the text declares no ${name}`);
      continue;
    }
    const shape = declared.get(name);
    const drawn = syntaxId === 'flowchart' ? drawnShape(node) : null;
    if (shape && drawn !== shape) problems.push(`${name} is drawn as a ${drawn}, declared a ${shape}`);
  }
  for (const name of declared.keys()) {
    const n = times.get(name) ?? 0;
    if (n !== 1) problems.push(`${name} is declared once, drawn ${n} times`);
  }
  return problems;
}

// The markers mermaid draws an ER relation's ends with, by the crow's-foot
// halves of the text: the subject's end first.
const ER_START = { '||': 'onlyOne', '|o': 'zeroOrOne', '}o': 'zeroOrMore', '}|': 'oneOrMore' };
const ER_END = { '||': 'onlyOne', 'o|': 'zeroOrOne', 'o{': 'zeroOrMore', '|{': 'oneOrMore' };
const ER_LINE = new RegExp(String.raw`^\s*(${NAME}) ([|}][|o])(?:--|\.\.)([|o][|{]) (${NAME}) : `);

const ER_LINE_ID = /id_entity-(.+)-\d+_entity-(.+)-\d+_\d+$/;

// Why the ends of the ER relations drawn are not those the text writes; a
// relation line's id names its two entities.
export function misdrawnErEnds(text, syntaxId, svgElement) {
  if (syntaxId !== 'er') return [];
  const drawn = new Map();
  for (const line of svgElement.querySelectorAll('path.relationshipLine')) {
    const m = ER_LINE_ID.exec(line.id);
    if (!m) continue;
    const key = `${m[1]} ${m[2]}`;
    if (!drawn.has(key)) drawn.set(key, []);
    drawn.get(key).push(line);
  }
  const problems = [];
  for (const line of text.split('\n')) {
    const m = ER_LINE.exec(line);
    if (!m) continue;
    const path = drawn.get(`${m[1]} ${m[4]}`)?.shift();
    if (!path) continue;
    const start = path.getAttribute('marker-start') ?? '';
    const end = path.getAttribute('marker-end') ?? '';
    if (!start.includes(`er-${ER_START[m[2]]}Start`) || !end.includes(`er-${ER_END[m[3]]}End`))
      problems.push(`${m[0].trim()} is drawn with the ends ${start} and ${end}`);
  }
  return problems;
}
