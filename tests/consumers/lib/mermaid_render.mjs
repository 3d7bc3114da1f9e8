// Mermaid's own renderer, driven by mermaid-cli's library API in Debian's
// Chromium: one browser for every file, a few pages at once.
//
// mermaid-cli's renderMermaid opens a page, loads Mermaid into it and draws
// one diagram; the loading is nearly all of its time. So each page here is
// handed to it again and again: once Mermaid is loaded, the steps that load
// the page (navigation, request interception, style sheets, listeners) are
// skipped and its close is put off, and renderMermaid draws into the page it
// drew into before. A page whose drawing failed is closed for good; the next
// file gets a fresh one.

import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { importPackage } from './paths.mjs';

// Where mermaid-cli fetches its own files from inside the page.
const INTERCEPT_ORIGIN = 'https://mermaid-cli-intercept.invalid';

export function chromiumPath() {
  const candidates = [process.env.TROVLET_CHROMIUM, '/usr/bin/chromium'].filter(Boolean);
  return candidates.find((p) => existsSync(p)) ?? null;
}

// As root and without a network but the package registries, Chromium
// starts only without its sandbox and its background connections.
const CHROMIUM_ARGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

const LOADING_STEPS = new Set(['goto', 'on', 'setRequestInterception', 'addStyleTag', 'setViewport']);

// The page as renderMermaid sees it: after its first use, loading steps do
// nothing and closing only hands it back.
function reused(page, state) {
  return new Proxy(page, {
    get(target, name) {
      if (name === 'close') return async () => { state.loaded = true; };
      if (state.loaded && LOADING_STEPS.has(name)) return async () => target;
      const value = Reflect.get(target, name, target);
      return typeof value === 'function' ? value.bind(target) : value;
    },
  });
}

export async function openRenderer() {
  const executablePath = chromiumPath();
  if (!executablePath) throw new Error('Chromium not found (Debian chromium, or TROVLET_CHROMIUM)');
  const puppeteer = (await importPackage('puppeteer')).default;
  const { renderMermaid } = await importPackage('@mermaid-js/mermaid-cli');
  const profile = mkdtempSync(path.join(os.tmpdir(), 'trovlet-chromium-'));
  const browser = await puppeteer.launch({ executablePath, headless: true, userDataDir: profile, args: CHROMIUM_ARGS });

  const idle = [];
  async function freshPage() {
    const page = await browser.newPage();
    const slot = { page, state: { loaded: false }, requests: [] };
    // Every fetch but mermaid-cli's own files: a picture or a link the text
    // made the renderer reach for.
    page.on('request', (request) => {
      const url = request.url();
      if (!url.startsWith(INTERCEPT_ORIGIN) && !/^(file|data|blob|about):/.test(url)) slot.requests.push(url);
    });
    return slot;
  }

  // Draws one diagram: { svg, title, desc, requests }, or throws the
  // renderer's error.
  async function render(text) {
    const slot = idle.pop() ?? (await freshPage());
    slot.requests = [];
    try {
      const opener = { newPage: async () => reused(slot.page, slot.state) };
      const { data, title, desc } = await renderMermaid(opener, text, 'svg', {});
      // A fetch starts as the picture enters the page; let it show.
      await new Promise((resolve) => setTimeout(resolve, 0));
      idle.push(slot);
      return { svg: new TextDecoder().decode(data), title, desc, requests: slot.requests };
    } catch (error) {
      await slot.page.close().catch(() => {});
      throw error;
    }
  }

  async function close() {
    await browser.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  }

  return { render, close };
}
