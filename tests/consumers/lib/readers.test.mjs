// Our own readers, on the texts they must take and those they must refuse.
// Run with `node --test tests/consumers/`.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { readPostgres, sqlTokens } from './dbml_sql.mjs';
import { declaredMermaidNodes, misdrawnErEnds as misdrawnMermaidErEnds, misdrawnMermaidNodes } from './mermaid_nodes.mjs';
import { decodeMermaidText, writtenEdges, writtenTexts } from './mermaid_picture.mjs';
import { importPackage } from './paths.mjs';
import { plantumlExpectations, plantumlSourceOfSvg, undrawn } from './plantuml_drawn.mjs';
import { misdrawnErEnds, misdrawnNodes } from './plantuml_nodes.mjs';
import { plantumlErrorPicture } from './plantuml_picture.mjs';
import { parseStrictCsv } from './strict_csv.mjs';
import { decodeUtf8, parseStrictJson } from './strict_json.mjs';

test('strict JSON reader takes valid documents', () => {
  const cases = [
    ['{"a":1,"b":[true,false,null]}', { a: 1, b: [true, false, null] }],
    ['"\\ud83d\\ude00 \\u00e9\\n"', '\u{1F600} \u00e9\n'],
    [' [] \n', []],
    ['{"a":{"a":1},"b":{"a":2}}', { a: { a: 1 }, b: { a: 2 } }], // equal names in different objects
    ['-0.5e+10', -0.5e10],
    ['{"__proto__":1}', JSON.parse('{"__proto__":1}')],
  ];
  for (const [text, value] of cases) assert.deepEqual(parseStrictJson(text), value, text);
});

test('strict JSON reader refuses what some reader would read differently', () => {
  const cases = [
    ['{"a":1,"a":2}', /duplicate member "a"/],
    ['[{"id":1},{"id":2,"x":0,"id":3}]', /duplicate member "id" in \/1/],
    ['[1,]', /unexpected character/],
    ['01', /text after the JSON value/],
    ['"\\ud800"', /high surrogate escape without its low half/],
    ['"\\udc00"', /lone low surrogate/],
    ['"\\x41"', /invalid escape/],
    ['"a\tb"', /control character/],
    ['{} {}', /text after the JSON value/],
    ['NaN', /unexpected character/],
    ['{"a" 1}', /expected ':'/],
    ['"open', /unterminated string/],
    ['', /unexpected end/],
  ];
  for (const [text, message] of cases) assert.throws(() => parseStrictJson(text), message, text);
});

test('UTF-8 decoding refuses a byte-order mark and invalid sequences', () => {
  assert.equal(decodeUtf8(Buffer.from('é'), 'x'), 'é');
  assert.throws(() => decodeUtf8(Buffer.from('\uFEFF{}'), 'the file'), /byte-order mark/);
  assert.throws(() => decodeUtf8(Buffer.from([0x7b, 0xff, 0x7d]), 'the file'), /not valid UTF-8/);
});

test('strict CSV reader takes quoted cells, empty cells and a missing last line feed', () => {
  const cases = [
    ['a,b\n1,2\n', [['a', 'b'], ['1', '2']]],
    ['a,b\n"x,y","q""r"\n', [['a', 'b'], ['x,y', 'q"r']]],
    ['a\n"line\nbreak"\n', [['a'], ['line\nbreak']]],
    ['a,b\n,\n', [['a', 'b'], ['', '']]],
    ['a,b\n1,2', [['a', 'b'], ['1', '2']]],
    ['a\n"x\r\ny"\n', [['a'], ['x\r\ny']]],
    ['a\n""\n', [['a'], ['']]],
    ['a,b\n x ,|y|\n', [['a', 'b'], [' x ', '|y|']]],
  ];
  for (const [text, records] of cases) assert.deepEqual(parseStrictCsv(text), records, JSON.stringify(text));
});

test('strict CSV reader refuses broken shapes and quoting', () => {
  const cases = [
    ['', /line 1: no header record/],
    ['a,b\n1\n', /line 2: 1 field\(s\) where the header has 2/],
    ['a,b\n1,2,3\n', /line 2: 3 field\(s\)/],
    ['a\n"x"y\n', /line 2: text after the closing quote/],
    ['a\nx"y\n', /line 2: quote inside unquoted field 1/],
    ['a\n"open\nstill\n', /line 2: quoted field is never closed/],
    ['a,b\n\n1,2\n', /line 2: blank record/],
    ['a\r\nb\n', /line 1: carriage return/],
    ['a,b\n"x\ny",1\n2\n', /line 4: 1 field/],
    ['UseCase,Thing,Thing\nA,C,\n', /line 1: the header names the column "Thing" twice/],
  ];
  for (const [text, message] of cases) assert.throws(() => parseStrictCsv(text), message, JSON.stringify(text));
});

test('PlantUML error pictures are told from diagrams', () => {
  const svg = (texts, extra = '') => `<svg ${extra}><g>${texts.map((t) => `<text x="1">${t}</text>`).join('')}</g></svg>`;
  assert.equal(plantumlErrorPicture(svg(['Error handling', 'Syntax &amp; grammar'])), null);
  assert.match(plantumlErrorPicture(svg(['A -&gt; -&gt; B', 'Syntax Error?'])), /error picture: A -> -> B \/ Syntax Error\?/);
  assert.match(plantumlErrorPicture(svg(['Welcome to PlantUML!'])), /welcome page/);
  assert.match(plantumlErrorPicture(`<svg><text fill="#33FF02" x="1">boom</text></svg>`), /error picture: boom/);
});

test('Mermaid texts: the edges and the texts a diagram says it draws', () => {
  const flowchart = [
    'flowchart LR',
    '  subgraph layer_value[System Value]',
    '    cust(["👤 a --> b"])',
    '    ev{"⚡ Order',
    'closed #quot;x#quot; #35;59;"}',
    '  end',
    '  cust -->|performs| order',
    '  order --> redirection;',
    '  cust -.->|"⚡ a | b"| ev',
    '  st -->|"⚡ Order',
    'closed"| st2',
    '  cust_description["Buys<br/>often"]',
    '  cust_description -. description .- cust',
    '',
  ].join('\n');
  assert.equal(writtenEdges(flowchart), 5);
  assert.deepEqual(writtenTexts(flowchart).sort(), [
    '⚡ Order', '⚡ Order', '⚡ a | b', '👤 a --> b', 'Buys', 'System Value', 'closed', 'closed "x" #59;', 'often',
    'performs',
  ].sort());
  const state = 'stateDiagram-v2\n  [*] --> a\n  state "🔄 open" as a\n  a --> b : ⚡ Pay#59; now\n';
  assert.equal(writtenEdges(state), 2);
  assert.deepEqual(writtenTexts(state), ['🔄 open', '⚡ Pay; now']);
  const sequence = 'sequenceDiagram\n  actor c as 👤 C\n  Note over c,api: ✅ T\n  c->>api: ✅ T\n  api-->>c: ok\n  c->System: x\n';
  assert.equal(writtenEdges(sequence), 3);
  assert.deepEqual(writtenTexts(sequence), ['👤 C', '✅ T', '✅ T', 'ok', 'x']);
  assert.equal(writtenEdges('erDiagram\n  a {\n    Int id PK\n  }\n  a ||--o{ b : ""\n  b }o--o{ c : ""\n'), 2);
  assert.equal(decodeMermaidText('#60;b#62; #quot;#35;59;<br/>x'), '<b> "#59;\nx');
});

test('the PostgreSQL reader takes columns, keys, defaults and foreign keys', () => {
  const sql = `CREATE TYPE "E_s" AS ENUM ('a', 'b');
CREATE TABLE "E" (
  "id" int PRIMARY KEY NOT NULL,
  "n" decimal DEFAULT -0.5,
  "t" varchar UNIQUE DEFAULT ('it''s'),
  "d" date DEFAULT (CURRENT_DATE),
  "x.y" int
);
CREATE TABLE "L" ("a" int, "b" int, PRIMARY KEY ("a", "b"));
CREATE UNIQUE INDEX ON "L" ("b", "a");
COMMENT ON COLUMN "E"."t" IS 'it''s; (odd';
ALTER TABLE "L" ADD FOREIGN KEY ("a") REFERENCES "E" ("id") ON DELETE SET NULL ON UPDATE NO ACTION DEFERRABLE INITIALLY IMMEDIATE;`;
  const read = readPostgres(sql);
  const e = read.tables.get('E');
  assert.deepEqual([...e.columns.keys()], ['id', 'n', 't', 'd', 'x.y']);
  assert.equal(e.columns.get('id').pk, true);
  assert.equal(e.columns.get('t').unique, true);
  assert.deepEqual(e.columns.get('n').default.map((t) => t.v), ['-', '0.5']);
  assert.deepEqual(e.columns.get('t').default.map((t) => t.v), ['(', "it's", ')']);
  assert.deepEqual(read.tables.get('L').primaryKey, ['a', 'b']);
  assert.deepEqual(read.indexes, [{ table: 'L', columns: ['b', 'a'], unique: true }]);
  assert.deepEqual(read.foreignKeys, [{ table: 'L', columns: ['a'], target: 'E', targetColumns: ['id'], onDelete: 'SET NULL', onUpdate: 'NO ACTION' }]);
});

test('the PostgreSQL reader refuses a string default left unquoted', () => {
  assert.throws(() => readPostgres(`CREATE TABLE "E" ("t" varchar DEFAULT 'it's');`), /unclosed ' quote|text after its default/);
  assert.deepEqual(sqlTokens(`'a''b' "c""d" 1.5e3 x_1`).map((t) => [t.t, t.v]), [['string', "a'b"], ['ident', 'c"d'], ['number', '1.5e3'], ['word', 'x_1']]);
});

test('PlantUML texts are read for their arrows and their shown texts', () => {
  const source = [
    '@startuml',
    'rectangle "System Value" {',
    '  actor "Clerk <U+0025> &#37; \\"q\\"" as clerk',
    '  usecase "**bold** <b>x</b>" as place',
    '}',
    'clerk --> place : performs',
    'place ..> Order : <U+002B> reads\\nall',
    'Order ||--o{ Line : ""',
    '[*] --> open',
    'note right of clerk',
    'first <U+0021>line',
    'end note',
    'note right of place : one <U+0021>\\ntwo',
    '@enduml',
  ].join('\n');
  const { sequence, arrows, texts } = plantumlExpectations(source);
  assert.equal(sequence, false);
  assert.deepEqual(arrows.map((a) => `${a.from} ${a.to} ${a.label}`), [
    'clerk place performs',
    'place Order <U+002B> reads\\nall',
    'Order Line ',
    '[*] open ',
  ]);
  // Markup is drawn in pieces, so "**bold** <b>x</b>" is not compared.
  assert.deepEqual(texts.map((t) => t.text), ['System Value', 'Clerk % % "q"', 'performs', '+ reads', 'all', 'first !line', 'one !', 'two']);
  assert.equal(plantumlExpectations('@startuml\nbox "S" #E3F2FD\nactor "A" as a\nend box\na -> b : go\n@enduml\n').sequence, true);
  // A form is decoded once: "<U+0026>#37;" shows as "&#37;". A note's line
  // makes no sequence diagram, and an underline is compared.
  const noted = '@startuml\nactor "<U+0026>#37; a__b" as a\nnote right of a\nactivate a\nend note\n@enduml\n';
  assert.deepEqual(plantumlExpectations(noted).texts.map((t) => t.text), ['&#37; a__b', 'activate a']);
  assert.equal(plantumlExpectations(noted).sequence, false);
  // A tab, written as its form too, sets what follows apart: not compared.
  assert.deepEqual(plantumlExpectations('@startuml\nnote right of a : x<U+0009>y\n@enduml\n').texts, []);
});

test('PlantUML pictures are held against their texts', () => {
  const link = (from, to) => `<!--MD5=[0a]\nlink ${from} to ${to}-->`;
  const text = (t, attributes = 'font-size="13"') => `<text ${attributes} x="1">${t}</text>`;
  const source = '@startuml\nactor "A" as a\nusecase "B" as b\na --> b : uses\nb ..> a : + back\n@enduml\n';
  const good = `<svg>${text('A')}${text('B')}${link('a', 'b')}${text('uses')}${link('b', 'a')}${text('+ back')}</svg>`;
  assert.deepEqual(undrawn(source, good), []);
  // An arrow left out, a marker read as a visibility glyph.
  const bad = `<svg>${text('A')}${text('B')}${link('a', 'b')}${text('uses')}${text('back')}</svg>`;
  assert.deepEqual(undrawn(source, bad), ['line 5: the arrow b to a is not drawn', 'line 5: "+ back" is not shown as written']);
  // A line read as the title.
  const titled = `<svg>${text('..&gt; a', 'font-size="18"')}${good.slice(5)}`;
  assert.deepEqual(undrawn(source, titled), ['"..> a" is drawn as the picture\'s title, header or footer']);
  // A diagram embedded in a text: PlantUML keeps its text in a comment too.
  const kept = (text) => `<!--MD5=[0b]\n@startuml\n${text}\n@enduml\n-->`;
  assert.deepEqual(undrawn(source, `${good.slice(0, -6)}${kept('x')}</svg>`), []);
  const embedded = `${good.slice(0, -6)}${kept('x -> y')}${kept('a --> b')}</svg>`;
  assert.deepEqual(undrawn(source, embedded), ['a text embeds a diagram of its own: 1 more is drawn']);
  // Messages are counted by their arrowheads.
  const head = '<polygon fill="#A80036" points="1,2,3,4,5,6,7,8"/>';
  const sequence = '@startuml\nactor "A" as a\nactivate a\na -> b : go\nb --> a : back\n@enduml\n';
  assert.deepEqual(undrawn(sequence, `<svg>${text('A')}${head}${text('go')}${head}${text('back')}</svg>`), []);
  assert.deepEqual(undrawn(sequence, `<svg>${text('A')}${head}${text('back')}</svg>`), [
    '2 messages written, 1 drawn',
    'line 4: "go" is not shown as written',
  ]);
});

test('PlantUML nodes are held against their declarations', () => {
  const element = (name, body, form = 'entity') => `<!--MD5=[0a]\n${form} ${name}-->${body}`;
  const figure = '<ellipse cx="1" rx="8" ry="8"/><path d="M1,1 L1,2 M0,1 L2,1 M1,2 L0,3 M1,2 L2,3 "/>';
  const box = '<rect x="1"/>';
  const usecase = '<ellipse cx="1" rx="30.5" ry="14.5236"/>';
  const state = '<rect rx="12.5" ry="12.5"/>';
  const source =
    '@startuml\nactor "A" as a\nrectangle "R" as r\nusecase "U" as u\nstate "S" as s\nrectangle "Layer" {\n}\n' +
    'package "P" as p {\n}\nentity "E" as e {\n}\n@enduml\n';
  const good = `<svg>${element('a', figure)}${element('r', box)}${usecase}${state}${element('Layer', box)}${element('p', box, 'cluster')}${element('e', box, 'class')}</svg>`;
  assert.deepEqual(misdrawnNodes(source, good), []);
  // An end the text never declared drawn as an actor, a rectangle drawn as
  // one, an entity drawn twice, a use case and a state left out.
  const bad = `<svg>${element('a', figure)}${element('r', figure)}${element('fast', figure)}${element('e', box, 'class')}${element('e', box, 'class')}</svg>`;
  assert.deepEqual(misdrawnNodes(source, bad), [
    'line 3: the rectangle r is drawn as an actor',
    'fast is drawn as an actor, but the text declares no fast',
    'line 10: the entity e is drawn 2 times',
    '1 use case(s) declared, 0 drawn',
    '1 state(s) declared, 0 drawn',
  ]);
  // Participants of a sequence diagram are no such nodes.
  assert.deepEqual(misdrawnNodes('@startuml\nactor "A" as a\nactivate a\n@enduml\n', '<svg></svg>'), []);
});

test('Mermaid nodes are held against their declarations', async () => {
  const text = 'graph TD\n  a(["A\nsecond line"])\n  b["B"]:::added\n  c{"C"};\n  a --> b\n  b --> c\n';
  assert.deepEqual([...declaredMermaidNodes(text, 'flowchart')], [['a', 'stadium'], ['b', 'box'], ['c', 'polygon']]);
  const { JSDOM } = await importPackage('jsdom');
  const svg = (nodes) =>
    new JSDOM(`<svg xmlns="http://www.w3.org/2000/svg">${nodes}</svg>`, { contentType: 'image/svg+xml' }).window.document
      .documentElement;
  const node = (name, shape) => `<g class="node default" id="my-svg-flowchart-${name}-0">${shape}</g>`;
  const stadium = '<g class="basic label-container outer-path"/>';
  const box = '<rect class="basic label-container"/>';
  const polygon = '<polygon class="label-container"/>';
  assert.deepEqual(misdrawnMermaidNodes(text, 'flowchart', svg(node('a', stadium) + node('b', box) + node('c', polygon))), []);
  assert.deepEqual(misdrawnMermaidNodes(text, 'flowchart', svg(node('a', box) + node('c', polygon) + node('fast', box))), [
    'a is drawn as a box, declared a stadium',
    'fast is drawn, but the text declares no fast',
    'b is declared once, drawn 0 times',
  ]);
  const state = 'stateDiagram-v2\n  [*] --> s1\n  state "S1" as s1\n  s1 --> s2 : go\n';
  const stateNode = (name) => `<g class="node statediagram-state" id="my-svg-state-${name}-0"><rect/></g>`;
  assert.deepEqual(misdrawnMermaidNodes(state, 'state', svg(stateNode('root_start') + stateNode('s1') + stateNode('s2'))), [
    's2 is drawn, but the text declares no s2',
  ]);
});

test('ER relation ends are held against their crow\'s feet', async () => {
  const source = '@startuml\nA }o--o| B : ""\nA }o--|| C : ""\n@enduml\n';
  const link = (from, to, circles) => `<!--MD5=[0a]\nlink ${from} to ${to}--><path/>${'<ellipse rx="4" ry="4"/>'.repeat(circles)}`;
  assert.deepEqual(misdrawnErEnds(source, `<svg>${link('A', 'B', 2)}${link('A', 'C', 1)}</svg>`), []);
  assert.deepEqual(misdrawnErEnds(source, `<svg>${link('A', 'C', 1)}${link('A', 'B', 1)}</svg>`), [
    'line 2: }o--o| is drawn with 1 zero end(s), not 2',
  ]);
  const { JSDOM } = await importPackage('jsdom');
  const text = 'erDiagram\n  A }o--o| B : ""\n  A |o--o{ A : ""\n';
  const line = (from, to, start, end) =>
    `<path class="relationshipLine" id="my-svg-id_entity-${from}-0_entity-${to}-1_0" marker-start="url(#my-svg_er-${start}Start)" marker-end="url(#my-svg_er-${end}End)"/>`;
  const svg = (lines) =>
    new JSDOM(`<svg xmlns="http://www.w3.org/2000/svg">${lines}</svg>`, { contentType: 'image/svg+xml' }).window.document
      .documentElement;
  // Drawn in another order than written: matched by the entities.
  assert.deepEqual(misdrawnMermaidErEnds(text, 'er', svg(line('A', 'A', 'zeroOrOne', 'zeroOrMore') + line('A', 'B', 'zeroOrMore', 'zeroOrOne'))), []);
  assert.deepEqual(misdrawnMermaidErEnds(text, 'er', svg(line('A', 'B', 'zeroOrMore', 'onlyOne'))), [
    'A }o--o| B : is drawn with the ends url(#my-svg_er-zeroOrMoreStart) and url(#my-svg_er-onlyOneEnd)',
  ]);
});

test('the PlantUML text kept in an SVG is read back', () => {
  const svg = '<svg><g><!--MD5=[ab]\r\n@startuml\r\na - -> b : x\r\n@enduml\r\n\nPlantUML version 1.2020.02--></g></svg>';
  assert.equal(plantumlSourceOfSvg(svg), '@startuml\na --> b : x\n@enduml');
  assert.equal(plantumlSourceOfSvg('<svg></svg>'), null);
});

test('the AsyncAPI reader rejects a document the same way after others have been read', async () => {
  // Its rule set's schemas are compiled once for all documents: a later
  // document must meet them as the first did.
  const { execFileSync } = await import('node:child_process');
  const { mkdtempSync, readFileSync, writeFileSync } = await import('node:fs');
  const { tmpdir } = await import('node:os');
  const path = await import('node:path');
  const { consumersDir, repoRoot } = await import('./paths.mjs');
  const good = path.join(repoRoot, 'tests/cases/export/asyncapi-event-catalog/written/out.asyncapi.json');
  const bad = JSON.parse(readFileSync(good, 'utf8'));
  delete bad.info.version;
  bad.channels = { ...bad.channels, numbered: { address: 5 } };
  const dir = mkdtempSync(path.join(tmpdir(), 'asyncapi-'));
  const badFile = path.join(dir, 'bad.json');
  writeFileSync(badFile, JSON.stringify(bad, null, 2));
  const items = path.join(dir, 'items.json');
  writeFileSync(items, JSON.stringify([good, badFile, good, badFile].map((file) => ({ file, display: file }))));
  const report = JSON.parse(
    execFileSync(process.execPath, [path.join(consumersDir, 'checkers', 'asyncapi.mjs'), items], { encoding: 'utf8' }),
  );
  assert.deepEqual(report.results.map((r) => r.ok), [true, false, true, false]);
  assert.match(report.results[1].message, /"address" property type must be string/);
  assert.match(report.results[1].message, /"info" property/);
  assert.equal(report.results[3].message, report.results[1].message);
});
