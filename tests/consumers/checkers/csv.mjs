// CSV tables: the strict CSV reader. A CRUD matrix (its corner cell "UseCase"
// or "Api") is read by row subject as well as by column, so it must name each
// row once too.

import { checkerMain, eachItem, readText } from '../lib/checker_main.mjs';
import { parseStrictCsv } from '../lib/strict_csv.mjs';

await checkerMain('strict CSV reader (RFC 4180, line-feed records)', (items) =>
  eachItem(items, (item) => {
    const [header, ...rows] = parseStrictCsv(readText(item.file));
    if (header[0] === 'UseCase' || header[0] === 'Api') {
      const subjects = rows.map((r) => r[0]);
      const repeated = subjects.find((s, i) => subjects.indexOf(s) !== i);
      if (repeated !== undefined) return `the matrix has two rows for ${JSON.stringify(repeated)}`;
    }
    return null;
  }),
);
