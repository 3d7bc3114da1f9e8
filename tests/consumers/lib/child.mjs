// Runs a child process to its end, with a time limit, collecting its output.

import { spawn } from 'node:child_process';

// Resolves to { status, signal, stdout, stderr, timedOut, error }; never rejects.
export function run(command, args, { cwd, env, input, timeoutMs = 600_000, encoding = 'utf8' } = {}) {
  return new Promise((resolve) => {
    let child;
    try {
      child = spawn(command, args, { cwd, env: env ?? process.env, stdio: ['pipe', 'pipe', 'pipe'] });
    } catch (error) {
      resolve({ status: null, signal: null, stdout: '', stderr: '', timedOut: false, error });
      return;
    }
    const out = [];
    const err = [];
    let timedOut = false;
    let spawnError = null;
    const timer = setTimeout(() => {
      timedOut = true;
      child.kill('SIGKILL');
    }, timeoutMs);
    child.stdout.on('data', (chunk) => out.push(chunk));
    child.stderr.on('data', (chunk) => err.push(chunk));
    child.on('error', (error) => {
      spawnError = error;
    });
    child.on('close', (status, signal) => {
      clearTimeout(timer);
      const decode = (chunks) => (encoding === 'buffer' ? Buffer.concat(chunks) : Buffer.concat(chunks).toString(encoding));
      resolve({ status, signal, stdout: decode(out), stderr: decode(err), timedOut, error: spawnError });
    });
    child.stdin.on('error', () => {});
    child.stdin.end(input ?? '');
  });
}

// Runs `task` over `items` with at most `limit` at a time; results keep item order.
export async function mapLimited(items, limit, task) {
  const results = new Array(items.length);
  let next = 0;
  async function worker() {
    while (next < items.length) {
      const i = next++;
      results[i] = await task(items[i], i);
    }
  }
  await Promise.all(Array.from({ length: Math.max(1, Math.min(limit, items.length)) }, worker));
  return results;
}

// A short description of how a child ended, for messages.
export function describeEnd(result, name) {
  if (result.error) return `${name} could not be started: ${result.error.message}`;
  if (result.timedOut) return `${name} did not finish in time`;
  if (result.signal) return `${name} was killed by ${result.signal}`;
  return `${name} exited with status ${result.status}`;
}

// A gate that lets at most `n` tasks run at once: `slots(() => promise)`.
export function limiter(n) {
  let running = 0;
  const waiting = [];
  const release = () => {
    running--;
    waiting.shift()?.();
  };
  return async (task) => {
    if (running >= n) await new Promise((resolve) => waiting.push(resolve));
    running++;
    try {
      return await task();
    } finally {
      release();
    }
  };
}
