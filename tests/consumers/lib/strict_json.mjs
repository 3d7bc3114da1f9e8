// A strict JSON reader (RFC 8259): UTF-8 without a byte-order mark, exactly one
// value, no duplicate member names, no lone surrogates. JSON.parse keeps the last
// of two equal keys silently; every reader of our documents may pick a different
// one, so a duplicate is a fault here.

export class JsonError extends Error {
  constructor(message, line, column) {
    super(`line ${line}, column ${column}: ${message}`);
    this.line = line;
    this.column = column;
  }
}

// ignoreBOM keeps a byte-order mark in the text, where it can be seen and refused.
const utf8 = new TextDecoder('utf-8', { fatal: true, ignoreBOM: true });

// Decodes bytes as UTF-8, refusing invalid sequences and a byte-order mark.
export function decodeUtf8(bytes, what) {
  let text;
  try {
    text = utf8.decode(bytes);
  } catch {
    throw new Error(`${what} is not valid UTF-8`);
  }
  if (text.startsWith('\uFEFF')) throw new Error(`${what} starts with a byte-order mark`);
  return text;
}

// Parses `text` and returns the value; objects keep their members in order.
export function parseStrictJson(text) {
  let at = 0;

  function fail(message, where = at) {
    let line = 1;
    let lineStart = 0;
    for (let i = 0; i < where && i < text.length; i++) {
      if (text[i] === '\n') {
        line++;
        lineStart = i + 1;
      }
    }
    throw new JsonError(message, line, where - lineStart + 1);
  }

  function skipSpace() {
    while (at < text.length && ' \t\n\r'.includes(text[at])) at++;
  }

  function expect(word) {
    if (text.startsWith(word, at)) {
      at += word.length;
      return;
    }
    fail(`expected ${word}`);
  }

  function parseString() {
    const start = at;
    at++; // the opening quote
    let out = '';
    for (;;) {
      if (at >= text.length) fail('unterminated string', start);
      const c = text[at];
      if (c === '"') {
        at++;
        return out;
      }
      if (c < ' ') fail('control character in string (must be escaped)');
      if (c !== '\\') {
        const code = text.charCodeAt(at);
        if (code >= 0xd800 && code <= 0xdbff) {
          out += text.slice(at, at + 2);
          at += 2;
        } else {
          out += c;
          at++;
        }
        continue;
      }
      const e = text[at + 1];
      const simple = { '"': '"', '\\': '\\', '/': '/', b: '\b', f: '\f', n: '\n', r: '\r', t: '\t' }[e];
      if (simple !== undefined) {
        out += simple;
        at += 2;
        continue;
      }
      if (e !== 'u') fail(`invalid escape \\${e ?? ''}`);
      const unit = readHex4(at + 2);
      at += 6;
      if (unit >= 0xdc00 && unit <= 0xdfff) fail('lone low surrogate escape', at - 6);
      if (unit >= 0xd800 && unit <= 0xdbff) {
        if (text[at] !== '\\' || text[at + 1] !== 'u') fail('high surrogate escape without its low half', at - 6);
        const low = readHex4(at + 2);
        if (low < 0xdc00 || low > 0xdfff) fail('high surrogate escape without its low half', at - 6);
        at += 6;
        out += String.fromCharCode(unit, low);
      } else {
        out += String.fromCharCode(unit);
      }
    }
  }

  function readHex4(from) {
    const hex = text.slice(from, from + 4);
    if (!/^[0-9a-fA-F]{4}$/.test(hex)) fail('invalid \\u escape', from - 2);
    return parseInt(hex, 16);
  }

  function parseNumber() {
    const m = /^-?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?/.exec(text.slice(at, at + 400));
    if (!m || m[0] === '-' || m[0] === '') fail('invalid number');
    at += m[0].length;
    return Number(m[0]);
  }

  function parseValue(path) {
    skipSpace();
    if (at >= text.length) fail('unexpected end of text');
    const c = text[at];
    if (c === '{') return parseObject(path);
    if (c === '[') return parseArray(path);
    if (c === '"') return parseString();
    if (c === 't') return expect('true'), true;
    if (c === 'f') return expect('false'), false;
    if (c === 'n') return expect('null'), null;
    if (c === '-' || (c >= '0' && c <= '9')) return parseNumber();
    fail(`unexpected character ${JSON.stringify(c)}`);
  }

  function parseObject(path) {
    at++;
    const value = {};
    const seen = new Set();
    skipSpace();
    if (text[at] === '}') {
      at++;
      return value;
    }
    for (;;) {
      skipSpace();
      if (text[at] !== '"') fail('expected a member name');
      const keyAt = at;
      const key = parseString();
      if (seen.has(key)) fail(`duplicate member ${JSON.stringify(key)} in ${path || 'the top-level object'}`, keyAt);
      seen.add(key);
      skipSpace();
      if (text[at] !== ':') fail("expected ':'");
      at++;
      const member = parseValue(`${path}/${key}`);
      Object.defineProperty(value, key, { value: member, enumerable: true, writable: true, configurable: true });
      skipSpace();
      if (text[at] === ',') {
        at++;
        continue;
      }
      if (text[at] === '}') {
        at++;
        return value;
      }
      fail("expected ',' or '}'");
    }
  }

  function parseArray(path) {
    at++;
    const value = [];
    skipSpace();
    if (text[at] === ']') {
      at++;
      return value;
    }
    for (;;) {
      value.push(parseValue(`${path}/${value.length}`));
      skipSpace();
      if (text[at] === ',') {
        at++;
        continue;
      }
      if (text[at] === ']') {
        at++;
        return value;
      }
      fail("expected ',' or ']'");
    }
  }

  const value = parseValue('');
  skipSpace();
  if (at < text.length) fail('text after the JSON value');
  return value;
}
