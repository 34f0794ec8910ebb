// kelvix and brevan in web pages, in headless Chromium: a key script in the
// address runs in machine time and its snapshots equal the native headless
// ones dot for dot; keys typed through the browser move the list and open a
// file; a file picked or dropped is listed with its SAUCE title.
//
// node page_test.mjs --site DIR --kelvix PROGRAM --brevan PROGRAM --samples DIR --art DIR
//                     --chromium PROGRAM
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { parseArgs } from 'node:util';

import { Chromium } from './chromium.mjs';
import { Serve } from './static_server.mjs';

const { values: args } = parseArgs({
  options: Object.fromEntries(['site', 'kelvix', 'brevan', 'samples', 'art', 'chromium'].map(
    (name) => [name, { type: 'string' }])),
});
for (const name of ['site', 'kelvix', 'brevan', 'samples', 'art', 'chromium']) {
  if (!args[name]) throw new Error(`--${name} is missing`);
  args[name] = resolve(args[name]);  // the native runs change folder
}

const kTimeout = { timeout: 180_000 };
let work;          // native snapshots: work/<case>/*.png, served as /expected/
let server;
let browser;

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'kb-web-test-'));
  server = await Serve({ '/': args.site, '/expected/': work });
  browser = await Chromium.Launch({ executable: args.chromium });
});

after(async () => {
  await browser?.Close();
  await server?.close();
  if (work) rmSync(work, { recursive: true, force: true });
});

// The script with its snapshots' names, for the page; the native run writes
// them into folder.
function NativeScript(script, folder) {
  return script.replace(/snap:(\S+)/g, (_, name) => `snap:${join(folder, name)}`);
}

// Runs program headless in cwd with the script; its snapshots go to
// work/name/. The folder's path under /expected/.
function RunNative(program, cwd, script, name) {
  const folder = join(work, name);
  mkdirSync(folder, { recursive: true });
  execFileSync(program, ['--display=headless', '--keys', NativeScript(script, folder)],
               { cwd, stdio: ['ignore', 'ignore', 'pipe'] });
  return `/expected/${name}/`;
}

// Put into each page: decodes PNGs with the browser's own decoder and
// compares pictures dot by dot.
const kCompare = `
window.kbTest = {
  async decode(bytes) {
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
        { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const image = context.getImageData(0, 0, bitmap.width, bitmap.height);
    return { width: image.width, height: image.height, rgba: image.data };
  },
  async expected(url) {
    const response = await fetch(url);
    if (!response.ok) throw new Error(url + ': ' + response.status);
    return this.decode(new Uint8Array(await response.arrayBuffer()));
  },
  // '' when equal, else what differs.
  differences(actual, expected) {
    if (actual.width !== expected.width || actual.height !== expected.height) {
      return 'the page has ' + actual.width + 'x' + actual.height + ', the snapshot ' +
             expected.width + 'x' + expected.height;
    }
    let count = 0;
    let first = '';
    for (let i = 0; i < actual.rgba.length; i += 4) {
      const a = actual.rgba.subarray(i, i + 3).join(',');
      const e = expected.rgba.subarray(i, i + 3).join(',');
      if (a === e) continue;
      if (count++ === 0) {
        const dot = i / 4;
        first = ' first at (' + dot % actual.width + ', ' + Math.floor(dot / actual.width) +
                '): page ' + a + ', snapshot ' + e;
      }
    }
    return count === 0 ? '' : count + ' dots differ;' + first;
  },
  async snapshotDiffers(name, url) {
    return this.differences(await this.decode(kbPage.snapshot(name)), await this.expected(url));
  },
  async pictureDiffers(url) {
    return this.differences(kbPage.picture(), await this.expected(url));
  },
};`;

async function Open(path) {
  const page = await browser.NewPage();
  await page.Navigate(`${server.url}/${path}`);
  await page.Evaluate(kCompare);
  return page;
}

// The DOM's names and Windows key codes of the keys the tests type.
const kKeys = {
  Down: { key: 'ArrowDown', code: 'ArrowDown', windowsVirtualKeyCode: 40 },
  Enter: { key: 'Enter', code: 'Enter', windowsVirtualKeyCode: 13, text: '\r' },
  Escape: { key: 'Escape', code: 'Escape', windowsVirtualKeyCode: 27 },
  F1: { key: 'F1', code: 'F1', windowsVirtualKeyCode: 112 },
};

async function Press(page, name) {
  const { text, ...key } = kKeys[name];
  await page.Send('Input.dispatchKeyEvent', { type: 'keyDown', ...key, text });
  await page.Send('Input.dispatchKeyEvent', { type: 'keyUp', ...key });
}

async function AssertSnapshotsEqual(page, names, expected) {
  for (const name of names) {
    const differs = await page.Evaluate(
      `kbTest.snapshotDiffers(${JSON.stringify(name)}, ${JSON.stringify(expected + name)})`);
    assert.equal(differs, '', `snapshot ${name}`);
  }
}

async function AssertPictureEquals(page, url, what) {
  assert.equal(await page.Evaluate(`kbTest.pictureDiffers(${JSON.stringify(url)})`), '', what);
}

test('a key script runs in machine time: kelvix\'s snapshots are the native ones', kTimeout,
     async () => {
  // The list, the bar moved, a file, the help, the roll and the wipe on the
  // way out, and the closing lines once kelvix has ended.
  const script = 'wait:500 snap:list.png Down Down Down snap:down.png Enter wait:500 ' +
                 'snap:view.png Esc F1 snap:help.png Esc Esc wait:700 snap:roll.png ' +
                 'wait:1500 snap:wipe.png wait:4000 snap:end.png';
  const expected = RunNative(args.kelvix, args.samples, script, 'kelvix-script');
  const page = await Open(`kelvix.html?keys=${encodeURIComponent(script)}`);
  assert.equal(await page.Evaluate('kbPage.ended()'), 0);
  await AssertSnapshotsEqual(
    page, ['list.png', 'down.png', 'view.png', 'help.png', 'roll.png', 'wipe.png', 'end.png'],
    expected);
  // What the program left stays on the canvas; run again, it comes again.
  await AssertPictureEquals(page, `${expected}end.png`, 'the final page');
  await page.Evaluate('document.getElementById("run-again").click()');
  assert.equal(await page.Evaluate('kbPage.started(2).then(() => kbPage.ended())'), 0);
  await AssertPictureEquals(page, `${expected}end.png`, 'the final page run again');
});

test('a key script runs in machine time: brevan\'s snapshots are the native ones', kTimeout,
     async () => {
  // Half way up the fade, the picture, half way down, the end screen.
  const script = 'wait:2300 snap:rising.png wait:2500 snap:picture.png Enter wait:600 ' +
                 'snap:falling.png wait:2000 snap:end.png';
  const cwd = mkdtempSync(join(work, 'brevan-cwd-'));
  const expected = RunNative(args.brevan, cwd, script, 'brevan-script');
  const page = await Open(`brevan.html?keys=${encodeURIComponent(script)}`);
  assert.equal(await page.Evaluate('kbPage.ended()'), 0);
  await AssertSnapshotsEqual(page, ['rising.png', 'picture.png', 'falling.png', 'end.png'],
                             expected);
});

test('a script the page cannot run says why', kTimeout, async () => {
  const page = await Open(`kelvix.html?keys=${encodeURIComponent('Down rec:way.png Esc')}`);
  assert.notEqual(await page.Evaluate('kbPage.ended()'), 0);
  assert.match(await page.Evaluate('document.getElementById("status").textContent'),
               /recordings \(rec:\) are not made in the web page/);
});

test('keys typed in the browser move the list, open a file and the help', kTimeout, async () => {
  const expected = RunNative(args.kelvix, args.samples,
                             'wait:500 snap:list.png Down snap:down.png Enter wait:500 ' +
                             'snap:view.png Esc F1 snap:help.png Esc Esc',
                             'kelvix-typed');
  const page = await Open('kelvix.html');
  await page.Evaluate('kbPage.settled()');
  await AssertPictureEquals(page, `${expected}list.png`, 'the list');
  for (const [key, picture] of [['Down', 'down'], ['Enter', 'view']]) {
    await Press(page, key);
    await page.Evaluate('kbPage.settled()');
    await AssertPictureEquals(page, `${expected}${picture}.png`, `after ${key}`);
  }
  await Press(page, 'Escape');
  await Press(page, 'F1');
  await page.Evaluate('kbPage.settled()');
  await AssertPictureEquals(page, `${expected}help.png`, 'after Esc F1');
});

// The title in a file's SAUCE record, as kelvix lists it.
function SauceTitle(path) {
  const bytes = readFileSync(path);
  const record = bytes.subarray(bytes.length - 128);
  assert.equal(record.subarray(0, 5).toString('latin1'), 'SAUCE', `${path} has a SAUCE record`);
  return record.subarray(7, 42).toString('latin1').replace(/[ \0]+$/, '');
}

test('files picked or dropped are listed with their SAUCE titles', kTimeout, async (t) => {
  const picked = join(args.art, 'BS-ALOVE.ANS');
  const dropped = join(args.art, 'SHD-GND0.ASC');
  if (!existsSync(picked) || !existsSync(dropped)) {
    t.skip(`the shared art is not in ${args.art}`);
    return;
  }
  // kelvix natively in folders holding the same files (linked, not copied).
  const folders = { picked: [picked], both: [picked, dropped] };
  const expected = {};
  for (const [name, files] of Object.entries(folders)) {
    const folder = mkdtempSync(join(work, `${name}-`));
    for (const file of files) symlinkSync(file, join(folder, file.split('/').pop()));
    expected[name] = RunNative(args.kelvix, folder,
                               'wait:500 snap:list.png snap:list.txt Esc Esc', `listed-${name}`);
  }
  const listed = (name) => readFileSync(join(work, `listed-${name}`, 'list.txt'), 'utf8');
  assert.ok(listed('picked').includes(SauceTitle(picked)));
  assert.ok(listed('both').includes(SauceTitle(dropped)));

  const page = await Open('kelvix.html');
  await page.Evaluate('kbPage.settled()');

  // Picked with the file chooser.
  const { root } = await page.Send('DOM.getDocument');
  const { nodeId } = await page.Send('DOM.querySelector', { nodeId: root.nodeId, selector: '#pick' });
  const runs = await page.Evaluate('kbPage.runs');
  await page.Send('DOM.setFileInputFiles', { nodeId, files: [picked] });
  await page.Evaluate(`kbPage.started(${runs + 1}).then(() => kbPage.settled())`);
  await AssertPictureEquals(page, `${expected.picked}list.png`, 'the picked file listed');

  // Dropped on the page: it joins the picked one.
  const { x, y } = await page.Evaluate(
    '(({ x, y, width, height }) => ({ x: x + width / 2, y: y + height / 2 }))' +
    '(document.getElementById("screen").getBoundingClientRect())');
  const data = { items: [], files: [dropped], dragOperationsMask: 1 };
  for (const type of ['dragEnter', 'dragOver', 'drop']) {
    await page.Send('Input.dispatchDragEvent', { type, x, y, data });
  }
  await page.Evaluate(`kbPage.started(${runs + 2}).then(() => kbPage.settled())`);
  await AssertPictureEquals(page, `${expected.both}list.png`, 'the dropped file listed too');
});
