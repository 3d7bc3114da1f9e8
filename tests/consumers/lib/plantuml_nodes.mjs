// Tells whether PlantUML drew the nodes a text declares, each once and in
// its own shape, and no node the text never declared. An arrow or a note
// naming an undeclared element makes PlantUML invent one, drawn in a
// description diagram as an actor stick figure showing the raw name; the
// arrow checks cannot see that.
//
// What the SVG tells (Debian's PlantUML 1.2020): each element of a
// description diagram but a use case comes with a comment "entity NAME",
// each entity of an ER diagram with "class NAME", each container with
// "cluster NAME"; a use case is an ellipse wider than tall (the circles of
// actors, controls and boundaries are round); a state is a box with
// corners rounded by 12.5; an actor starts with a round head of radius 8
// and the four strokes of its body. The ends of an ER relation are drawn
// after its "link FROM to TO" comment, each zero end ("o") as a circle of
// radius 4.

import { plantumlExpectations } from './plantuml_drawn.mjs';

// `keyword "label" as NAME`, then ` {` for a container (or an ER entity
// with its columns), or a colour; a container may go by its title alone
// (drawn, when empty, as an element of that name).
const DECLARATION = /^\s*([a-z]+) "(?:[^"\\]|\\.)*" as (\S+)( \{| #[0-9A-Fa-f]+)?$/;
const TITLED_CONTAINER = /^\s*[a-z]+ "((?:[^"\\]|\\.)*)" \{$/;

// The nodes a text declares: { name, keyword, at } for each, and the
// names of its containers.
export function declaredNodes(source) {
  const nodes = [];
  const containers = new Set();
  source.split(/\r\n|\r|\n/).forEach((line, index) => {
    const titled = TITLED_CONTAINER.exec(line);
    if (titled) containers.add(titled[1].replaceAll('\\"', '"'));
    const m = DECLARATION.exec(line);
    if (!m) return;
    const [, keyword, name, tail] = m;
    if (tail === ' {' && keyword !== 'entity') containers.add(name);
    else nodes.push({ name, keyword, at: index + 1 });
  });
  return { nodes, containers };
}

const ACTOR_START = /^<ellipse\b[^>]*\brx="8" ry="8"[^>]*\/><path d="M[^"]*M[^"]*M[^"]*M[^"]*"/;

// What the picture holds: the named nodes with whether each is drawn as an
// actor, and the counts of use cases and states.
export function drawnNodes(svg) {
  // The picture ends where the comment holding the text begins.
  const end = svg.search(/<!--MD5=\[[0-9a-f]+\]\r?\n@start/);
  const picture = end < 0 ? svg : svg.slice(0, end);
  const named = [];
  for (const m of picture.matchAll(/<!--MD5=\[[0-9a-f]+\]\r?\n(entity|class|cluster) (.*?)-->((?:(?!<!--)[\s\S])*)/g)) {
    named.push({ form: m[1], name: m[2], actor: ACTOR_START.test(m[3]) });
  }
  let usecases = 0;
  for (const m of picture.matchAll(/<ellipse\b[^>]*\brx="([\d.]+)" ry="([\d.]+)"/g)) if (m[1] !== m[2]) usecases += 1;
  const states = [...picture.matchAll(/<rect\b[^>]*\brx="12\.5" ry="12\.5"/g)].length;
  return { named, usecases, states };
}

// Why the nodes drawn are not those the text declares; empty when they
// are. Sequence diagrams, whose participants are no such nodes, pass.
export function misdrawnNodes(source, svg) {
  if (plantumlExpectations(source).sequence) return [];
  const { nodes, containers } = declaredNodes(source);
  const drawn = drawnNodes(svg);
  const problems = [];
  const declared = new Map(nodes.map((node) => [node.name, node]));
  const times = new Map();
  for (const { form, name, actor } of drawn.named) {
    if (form === 'cluster') continue;
    times.set(name, (times.get(name) ?? 0) + 1);
    const node = declared.get(name);
    if (!node && containers.has(name)) continue;
    if (!node) {
      problems.push(`${name} is drawn${actor ? ' as an actor' : ''}, but the text declares no ${name}`);
    } else if (actor !== (node.keyword === 'actor')) {
      problems.push(`line ${node.at}: the ${node.keyword} ${name} is ${actor ? '' : 'not '}drawn as an actor`);
    }
  }
  const counted = new Set(['usecase', 'state']);
  for (const node of nodes) {
    if (counted.has(node.keyword) || containers.has(node.name)) continue;
    const n = times.get(node.name) ?? 0;
    if (n !== 1) problems.push(`line ${node.at}: the ${node.keyword} ${node.name} is drawn ${n} times`);
  }
  const count = (keyword) => nodes.filter((node) => node.keyword === keyword).length;
  if (count('usecase') !== drawn.usecases) problems.push(`${count('usecase')} use case(s) declared, ${drawn.usecases} drawn`);
  if (count('state') !== drawn.states) problems.push(`${count('state')} state(s) declared, ${drawn.states} drawn`);
  return problems;
}

const ER_RELATION = /^(\S+) ([|}][|o]--[|o][|{]) (\S+) : /;

// Why the ends of the ER relations drawn are not those the text writes:
// as many circles (the zero ends) as the arrow has "o"s.
export function misdrawnErEnds(source, svg) {
  const drawn = new Map();
  for (const m of svg.matchAll(/<!--MD5=\[[0-9a-f]+\]\r?\nlink (\S+) to (\S+)-->((?:(?!<!--)[\s\S])*)/g)) {
    const key = `${m[1]} ${m[2]}`;
    if (!drawn.has(key)) drawn.set(key, []);
    drawn.get(key).push([...m[3].matchAll(/<ellipse\b[^>]*\brx="4" ry="4"/g)].length);
  }
  const problems = [];
  source.split(/\r\n|\r|\n/).forEach((line, index) => {
    const m = ER_RELATION.exec(line);
    if (!m) return;
    const circles = drawn.get(`${m[1]} ${m[3]}`)?.shift();
    const zeros = [...m[2]].filter((c) => c === 'o').length;
    if (circles !== undefined && circles !== zeros)
      problems.push(`line ${index + 1}: ${m[2]} is drawn with ${circles} zero end(s), not ${zeros}`);
  });
  return problems;
}
