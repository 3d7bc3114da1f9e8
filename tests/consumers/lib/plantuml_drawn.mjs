// Tells whether PlantUML drew what a text asks for: every arrow of the text
// drawn, every text shown as written, none of them made the picture's
// title, header or footer, and no diagram embedded in a text. PlantUML 1.2020 exits 0 when a line it reads as
// a command (a `title`, a `remove`, a directive) takes an arrow's place, so
// parsing is not enough.
//
// What the SVG tells (Debian's PlantUML 1.2020): each arrow of a class,
// description or state diagram comes with a comment "link FROM to TO"; each
// message of a sequence diagram with an arrowhead, a polygon of four points;
// the title is written in 18-point type, header and footer in 10-point grey.

import { svgTexts } from './plantuml_picture.mjs';

const ARROWS = ['-->', '--', '..>', '->', '||--||', '||--o{', '}o--||', '}o--o{', '||--o|', '|o--o{', '}o--o|'];
const ARROW_LINE = new RegExp(`^(\\S+) (${ARROWS.map((a) => a.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')).join('|')}) (\\S+)(?: : (.*))?$`);
const DECLARATION = /^\s*[a-z]+ "((?:[^"\\]|\\.)*)"(?: as \S+)?(?: \{| #[0-9A-Fa-f]+)?$/;
const DIVIDER = /^== (.*) ==$/;

// Creole markup and escapes of PlantUML, and tabs (PlantUML sets what
// follows one at a tab stop, a text of its own): a text holding one is
// drawn in pieces or changed, so it is not compared.
const MARKUP = /\*\*|\/\/|""|~~|--|~|\\|<[^\s]|\[\[|\t/;
const LINE_MARKUP = /^\s*([*#=|]|-{4})/;

// The character a "<U+XXXX>" or "&#N;" form stands for, in one pass: the
// "&#37;" of a text is written "<U+0026>#37;" and shows as "&#37;".
function decodeForms(text) {
  return text.replaceAll(/<U\+([0-9A-Fa-f]{4,6})>|&#(\d+);/g, (_, hex, n) =>
    String.fromCodePoint(hex ? parseInt(hex, 16) : Number(n)),
  );
}

const NOTE_START = /^note (left|right|top|bottom) of \S+$/;
// A note on one line, its text after the colon.
const NOTE_LINE = /^note (?:left|right|top|bottom) of \S+ : (.*)$/;
const NOTE_END = /^\s*end ?note\s*$/i;

// The lines of the text outside notes, whose lines may read as anything.
function linesOutsideNotes(lines) {
  let inNote = false;
  return lines.filter((line) => {
    if (inNote) inNote = !NOTE_END.test(line);
    else if (NOTE_START.test(line)) inNote = true;
    else return true;
    return false;
  });
}

// The text as it is compared: white space runs as one space, no variation
// selectors (PlantUML drops some).
function normal(text) {
  return text.replaceAll('\uFE0F', '').replaceAll(/[\s\u00A0]+/g, ' ').trim();
}

// The shown lines of a text written on one line (`\n` breaks it), or null
// when markup makes it unfit for comparing.
function shownLines(written, { quoted = false } = {}) {
  const text = quoted ? written.replaceAll('\\"', '"') : written;
  // A tab's form too sets what follows at a tab stop.
  const plain = text
    .replaceAll(/<U\+0*9>|&#0*9;/gi, '\t')
    .replaceAll(/<U\+[0-9A-Fa-f]{4,6}>|&#\d+;/g, 'x')
    .replaceAll('\\n', '\n');
  if (plain.split('\n').some((line) => MARKUP.test(line) || LINE_MARKUP.test(line))) return null;
  return text
    .split('\\n')
    .map((line) => normal(decodeForms(line)))
    .filter((line) => line !== '');
}

// What the text asks PlantUML to draw: its arrows and its texts.
export function plantumlExpectations(source) {
  const lines = source.split(/\r\n|\r|\n/);
  const sequence = linesOutsideNotes(lines).some((line) => /^(activate \S+|box ".*" #[0-9A-Fa-f]+|== .* ==)$/.test(line));
  const arrows = [];
  const texts = [];
  let inNote = false;
  lines.forEach((line, index) => {
    const at = index + 1;
    if (inNote) {
      if (NOTE_END.test(line)) inNote = false;
      else {
        const shown = shownLines(line);
        if (shown) texts.push(...shown.map((text) => ({ text, at })));
      }
      return;
    }
    if (NOTE_START.test(line)) {
      inNote = true;
      return;
    }
    const note = NOTE_LINE.exec(line);
    if (note) {
      const shown = shownLines(note[1]);
      if (shown) texts.push(...shown.map((text) => ({ text, at })));
      return;
    }
    const arrow = ARROW_LINE.exec(line);
    if (arrow && !(sequence && arrow[2] !== '->' && arrow[2] !== '-->')) {
      const label = arrow[4] === undefined || arrow[4] === '""' ? '' : arrow[4];
      arrows.push({ from: arrow[1], to: arrow[3], label, at });
      const shown = label === '' ? [] : shownLines(label);
      if (shown) texts.push(...shown.map((text) => ({ text, at })));
      return;
    }
    const declared = DECLARATION.exec(line) ?? DIVIDER.exec(line);
    if (declared) {
      const shown = shownLines(declared[1], { quoted: true });
      if (shown) texts.push(...shown.map((text) => ({ text, at })));
    }
  });
  return { sequence, arrows, texts };
}

// What the picture holds.
export function plantumlDrawing(svg) {
  const links = [...svg.matchAll(/<!--MD5=\[[0-9a-f]+\]\nlink (\S+) to (\S+)-->/g)].map((m) => ({ from: m[1], to: m[2] }));
  const arrowheads = [...svg.matchAll(/<polygon\b[^>]*\bpoints="([^"]*)"/g)].filter((m) => m[1].split(',').length === 8).length;
  const titles = [...svg.matchAll(/<text\b([^>]*)>([^<]*)<\/text>/g)]
    .filter((m) => /font-size="18"/.test(m[1]) || (/fill="#888888"/.test(m[1]) && /font-size="10"/.test(m[1])))
    .map((m) => svgTexts(`<text>${m[2]}</text>`)[0]);
  // PlantUML keeps the text of each diagram it draws in a comment: one more
  // than the picture's own is a diagram embedded in a text ("{{" ... "}}").
  const diagrams = [...svg.matchAll(/<!--MD5=\[[0-9a-f]+\]\r?\n@start/g)].length;
  return { links, arrowheads, titles, diagrams, shown: svgTexts(svg).map(normal).join('\n') };
}

// PlantUML writes the text it drew (after its preprocessor) into a comment
// at the end of the SVG, every "--" as "- -", its lines ended by CR LF.
export function plantumlSourceOfSvg(svg) {
  const m = /<!--MD5=\[[0-9a-f]+\]\r?\n(@start[a-z]+\r?\n[\s\S]*?\r?\n@end[a-z]+)\r?\n/.exec(svg);
  return m ? m[1].replaceAll('\r\n', '\n').replaceAll('- -', '--') : null;
}

function quote(text) {
  return JSON.stringify(text);
}

// Why the picture is not what the text asks for; an empty list when it is.
export function undrawn(source, svg) {
  const expected = plantumlExpectations(source);
  const drawing = plantumlDrawing(svg);
  const problems = [];
  if (expected.sequence) {
    if (drawing.arrowheads < expected.arrows.length)
      problems.push(`${expected.arrows.length} messages written, ${drawing.arrowheads} drawn`);
  } else {
    const drawn = new Map();
    for (const { from, to } of drawing.links) {
      const key = `${from.startsWith('*start') ? '[*]' : from} ${to}`;
      drawn.set(key, (drawn.get(key) ?? 0) + 1);
    }
    for (const arrow of expected.arrows) {
      const key = `${arrow.from} ${arrow.to}`;
      const left = drawn.get(key) ?? 0;
      if (left > 0) drawn.set(key, left - 1);
      else problems.push(`line ${arrow.at}: the arrow ${arrow.from} to ${arrow.to} is not drawn`);
    }
  }
  for (const { text, at } of expected.texts) {
    if (!drawing.shown.includes(text)) problems.push(`line ${at}: ${quote(text)} is not shown as written`);
  }
  for (const title of drawing.titles) problems.push(`${quote(title)} is drawn as the picture's title, header or footer`);
  if (drawing.diagrams > 1) problems.push(`a text embeds a diagram of its own: ${drawing.diagrams - 1} more is drawn`);
  return problems;
}
