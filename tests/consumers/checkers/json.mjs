// JSON documents without a reader of their own (list, lint and states reports):
// the strict JSON reader.

import { checkerMain, eachItem, readDocument } from '../lib/checker_main.mjs';

await checkerMain('strict JSON reader (RFC 8259, no duplicate names)', (items) =>
  eachItem(items, (item) => {
    readDocument(item.file);
    return null;
  }),
);
