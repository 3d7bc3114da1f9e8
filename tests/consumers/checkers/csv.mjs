// CSV tables: the strict CSV reader.

import { checkerMain, eachItem, readText } from '../lib/checker_main.mjs';
import { parseStrictCsv } from '../lib/strict_csv.mjs';

await checkerMain('strict CSV reader (RFC 4180, line-feed records)', (items) =>
  eachItem(items, (item) => {
    parseStrictCsv(readText(item.file));
    return null;
  }),
);
