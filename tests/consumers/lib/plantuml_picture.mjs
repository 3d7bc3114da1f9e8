// Tells PlantUML's error pictures from diagrams. PlantUML 1.2020 may exit 0
// and still draw an error: a black picture with green text for a syntax
// error, its welcome page when it finds no diagram, or a report when Java or
// Graphviz fail.

const ERROR_GREEN = 'fill="#33FF02"';
const ERROR_TEXTS = [
  ['Welcome to PlantUML!', 'PlantUML found no diagram in the text (it drew its welcome page)'],
  ['Syntax Error?', null],
  ['An error has occured', null],
  ['Cannot find Graphviz', null],
  ['Dot Executable', null],
  ['Dot executable', null],
];

function decodeEntities(s) {
  return s
    .replaceAll('&lt;', '<')
    .replaceAll('&gt;', '>')
    .replaceAll('&quot;', '"')
    .replaceAll('&apos;', "'")
    .replaceAll(/&#(\d+);/g, (_, n) => String.fromCodePoint(Number(n)))
    .replaceAll('&amp;', '&');
}

export function svgTexts(svg) {
  return [...svg.matchAll(/<text\b[^>]*>([^<]*)<\/text>/g)].map((m) => decodeEntities(m[1]));
}

// Returns why `svg` is an error picture, or null for a diagram.
export function plantumlErrorPicture(svg) {
  const texts = svgTexts(svg);
  for (const [marker, meaning] of ERROR_TEXTS) {
    if (texts.some((t) => t.includes(marker))) return meaning ?? errorTail(texts);
  }
  if (svg.includes(ERROR_GREEN)) return errorTail(texts);
  return null;
}

// The error picture echoes the source, then says what went wrong in its last lines.
function errorTail(texts) {
  const tail = texts.filter((t) => t.trim() !== '').slice(-2);
  return `PlantUML drew an error picture: ${tail.join(' / ') || '(no text)'}`;
}
