// A strict CSV reader (RFC 4180 with line-feed record ends): a header record
// first, each of its cells once (a reader keyed by header loses a column it
// names twice), every record with as many fields as the header, quotes only
// around a whole field with inner quotes doubled, no bare carriage return, no
// blank record.

export class CsvError extends Error {
  constructor(message, line) {
    super(`line ${line}: ${message}`);
    this.line = line;
  }
}

// Returns the records as arrays of field texts, or throws CsvError.
export function parseStrictCsv(text) {
  if (text.length === 0) throw new CsvError('no header record (the file is empty)', 1);
  const records = [];
  let at = 0;
  let line = 1;
  while (at < text.length) {
    const recordLine = line;
    const fields = [];
    for (;;) {
      let field = '';
      if (text[at] === '"') {
        const openLine = line;
        at++;
        for (;;) {
          if (at >= text.length) throw new CsvError('quoted field is never closed', openLine);
          const c = text[at];
          if (c === '"') {
            if (text[at + 1] === '"') {
              field += '"';
              at += 2;
              continue;
            }
            at++;
            break;
          }
          if (c === '\n') line++;
          field += c;
          at++;
        }
        if (at < text.length && text[at] !== ',' && text[at] !== '\n') {
          throw new CsvError(`text after the closing quote of field ${fields.length + 1}`, line);
        }
      } else {
        while (at < text.length && text[at] !== ',' && text[at] !== '\n') {
          if (text[at] === '"') throw new CsvError(`quote inside unquoted field ${fields.length + 1}`, line);
          if (text[at] === '\r') throw new CsvError(`carriage return inside unquoted field ${fields.length + 1}`, line);
          field += text[at++];
        }
      }
      fields.push(field);
      if (text[at] === ',') {
        at++;
        continue;
      }
      break; // a line feed or the end
    }
    if (fields.length === 1 && fields[0] === '' && text[at] !== undefined && text[at - 1] !== '"') {
      throw new CsvError('blank record', recordLine);
    }
    records.push({ fields, line: recordLine });
    if (text[at] === '\n') {
      at++;
      line++;
    }
  }
  const header = records[0].fields;
  const repeated = header.find((cell, i) => header.indexOf(cell) !== i);
  if (repeated !== undefined) throw new CsvError(`the header names the column ${JSON.stringify(repeated)} twice`, 1);
  const width = header.length;
  for (const r of records) {
    if (r.fields.length !== width) {
      throw new CsvError(`${r.fields.length} field(s) where the header has ${width}`, r.line);
    }
  }
  return records.map((r) => r.fields);
}
