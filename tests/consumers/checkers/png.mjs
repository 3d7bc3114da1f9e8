// PNG pictures (diagram --format png): the signature, then chunks whose
// lengths and CRCs hold, IHDR first with a non-empty size, at least one IDAT,
// and IEND last with nothing after it. This catches a truncated or otherwise
// damaged image; what it shows is PlantUML's business.

import { readFileSync } from 'node:fs';

import { checkerMain, eachItem } from '../lib/checker_main.mjs';

const SIGNATURE = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function checkPng(data) {
  if (data.length < SIGNATURE.length || !data.subarray(0, 8).equals(SIGNATURE)) return 'no PNG signature';
  let at = 8;
  let first = true;
  let idat = 0;
  while (at < data.length) {
    if (at + 12 > data.length) return `truncated chunk header at byte ${at}`;
    const length = data.readUInt32BE(at);
    const type = data.subarray(at + 4, at + 8).toString('latin1');
    if (at + 12 + length > data.length) return `chunk ${type} at byte ${at} runs past the end of the file`;
    const crc = data.readUInt32BE(at + 8 + length);
    if (crc32(data.subarray(at + 4, at + 8 + length)) !== crc) return `chunk ${type} at byte ${at} has a wrong CRC`;
    if (first) {
      if (type !== 'IHDR' || length !== 13) return 'the first chunk is not IHDR';
      if (data.readUInt32BE(at + 8) === 0 || data.readUInt32BE(at + 12) === 0) return 'the image has no pixels';
      first = false;
    }
    if (type === 'IDAT') idat++;
    at += 12 + length;
    if (type === 'IEND') {
      if (at !== data.length) return 'bytes after IEND';
      return idat > 0 ? null : 'no IDAT chunk';
    }
  }
  return 'no IEND chunk (truncated image)';
}

await checkerMain('PNG structure reader (signature, chunks, CRCs)', (items) =>
  eachItem(items, (item) => checkPng(readFileSync(item.file))),
);
