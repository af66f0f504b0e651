// Every conversion table the page's core computes, byte for byte as the
// native program computes it: all scales, both HADS genders, every method
// and level. The browser build uses double where the native one uses the
// 80-bit format; this is what shows the two agree.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { GenderKeys, Levels, MethodKeys, ScaleKeys, launchBrowser, nativeTable, openPage } from './PageHarness.mjs';

let browser;
let page;

before(async () => {
  browser = await launchBrowser();
  page = await openPage(browser.context);
});
after(async () => browser?.close());

const Tables = ScaleKeys.flatMap((scale) => (scale === 'hads' ? GenderKeys : [null]).flatMap((gender) =>
  MethodKeys.flatMap((method) => Levels.map((level) => ({ scale, gender, method, level })))));


for (const t of Tables) {
  test(`${t.scale} ${t.gender ?? ''} ${t.method} ${t.level}`, async () => {
    const args = [ScaleKeys.indexOf(t.scale), Math.max(0, GenderKeys.indexOf(t.gender)), MethodKeys.indexOf(t.method), t.level];
    const inBrowser = await page.evaluate((a) => Module.conversionTableCsv(...a), args);
    assert.equal(inBrowser, nativeTable(t.scale, t.gender, t.method, t.level));
  });
}
