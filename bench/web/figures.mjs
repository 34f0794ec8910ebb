// Figures of the web pages in headless Chromium, not a test (nothing is
// asserted): the sizes the browser loads, plain and gzipped; page load to
// the first picture and to kelvix's list waiting for a key; the CPU of the
// page's main thread while kelvix waits, during its exit effect and during
// brevan's show (the DevTools protocol's Performance metrics: the main
// thread's task time over the wall time).
//
// node bench/web/figures.mjs SITE_DIR [IDLE_SECONDS] [--chromium PROGRAM]
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';
import { parseArgs } from 'node:util';

import { Chromium } from '../../tests/web/chromium.mjs';
import { Serve } from '../../tests/web/static_server.mjs';

const { values, positionals } = parseArgs({
  allowPositionals: true, options: { chromium: { type: 'string', default: '/usr/bin/chromium' } } });
const [site, idleArg] = positionals;
if (!site) throw new Error('usage: figures.mjs SITE_DIR [IDLE_SECONDS] [--chromium PROGRAM]');
const idleSeconds = Number(idleArg ?? 10);
const kLoads = 5;

function Kib(bytes) { return `${(bytes / 1024).toFixed(1)} KiB`; }
function Median(list) { return [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)]; }

console.log('sizes (plain, gzip -9):');
for (const name of readdirSync(site).sort()) {
  const bytes = readFileSync(join(site, name));
  console.log(`  ${name.padEnd(12)} ${Kib(bytes.length).padStart(10)} ${
    Kib(gzipSync(bytes, { level: 9 }).length).padStart(10)}`);
}

const server = await Serve({ '/': site });
const browser = await Chromium.Launch({ executable: values.chromium });
try {
  const first = [];
  const ready = [];
  for (let i = 0; i < kLoads; ++i) {
    const page = await browser.NewPage();
    await page.Navigate(`${server.url}/kelvix.html`);
    await page.Evaluate('kbPage.settled()');
    const times = await page.Evaluate('kbPage.times');
    first.push(times.firstPicture);
    ready.push(times.firstWait);
    await page.Send('Page.close');
  }
  console.log(`page load (navigation start) to the first picture: ${
    Median(first).toFixed(0)} ms, to kelvix's list waiting for a key: ${
    Median(ready).toFixed(0)} ms (medians of ${kLoads})`);

  // The main thread's busy time over a span of wall time.
  async function Cpu(page, during) {
    await page.Send('Performance.enable');
    const metric = async () => {
      const { metrics } = await page.Send('Performance.getMetrics');
      return Object.fromEntries(metrics.map(({ name, value }) => [name, value]));
    };
    const before = await metric();
    await during();
    const after = await metric();
    const wall = after.Timestamp - before.Timestamp;
    const task = after.TaskDuration - before.TaskDuration;
    return `${(100 * task / wall).toFixed(1)} % of a core over ${wall.toFixed(1)} s`;
  }

  const kelvix = await browser.NewPage();
  await kelvix.Navigate(`${server.url}/kelvix.html`);
  await kelvix.Evaluate('kbPage.settled()');
  console.log(`CPU while kelvix waits for a key: ${await Cpu(kelvix, () =>
    new Promise((resolve) => setTimeout(resolve, idleSeconds * 1000)))}`);
  const escape = { key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 };
  console.log(`CPU during kelvix's exit effect (Esc to the end): ${await Cpu(kelvix, async () => {
    await kelvix.Send('Input.dispatchKeyEvent', { type: 'keyDown', ...escape });
    await kelvix.Send('Input.dispatchKeyEvent', { type: 'keyUp', ...escape });
    await kelvix.Evaluate('kbPage.ended()');
  })}`);

  const brevan = await browser.NewPage();
  await brevan.Navigate(`${server.url}/brevan.html`);
  console.log(`CPU during brevan's fade in (page loaded to the picture up): ${
    await Cpu(brevan, () => brevan.Evaluate('kbPage.settled()'))}`);
} finally {
  await browser.Close();
  await server.close();
}
