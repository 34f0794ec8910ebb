// The README's picture of the web page: kelvix in headless Chromium, the bar
// on a file, as a person sees the page in a window of 1000x760.
//   node scripts/web-picture.mjs SITE_DIR OUT.png
import { writeFileSync } from 'node:fs';

import { Chromium } from '../tests/web/chromium.mjs';
import { Serve } from '../tests/web/static_server.mjs';

const [site, out] = process.argv.slice(2);
if (!site || !out) throw new Error('usage: web-picture.mjs SITE_DIR OUT.png');
const server = await Serve({ '/': site });
const browser = await Chromium.Launch({ width: 1000, height: 760 });
try {
  const page = await browser.NewPage();
  await page.Send('Emulation.setDeviceMetricsOverride',
                  { width: 1000, height: 760, deviceScaleFactor: 1, mobile: false });
  await page.Navigate(`${server.url}/kelvix.html`);
  await page.Evaluate('kbPage.settled()');
  const down = { key: 'ArrowDown', code: 'ArrowDown', windowsVirtualKeyCode: 40 };
  for (let i = 0; i < 4; ++i) {
    await page.Send('Input.dispatchKeyEvent', { type: 'keyDown', ...down });
    await page.Send('Input.dispatchKeyEvent', { type: 'keyUp', ...down });
  }
  await page.Evaluate('kbPage.settled()');
  const { data } = await page.Send('Page.captureScreenshot', { format: 'png' });
  writeFileSync(out, Buffer.from(data, 'base64'));
} finally {
  await browser.Close();
  await server.close();
}
