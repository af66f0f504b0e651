// Every conversion table the browser build's core computes, byte for byte as
// the native program computes it: all scales, both HADS genders, every method
// and level. The browser build uses double where the native one uses the
// 80-bit format; this is what shows the two agree. The tables come from a
// Node.js program built with the page's core (the page does not print tables).
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';

import { GenderKeys, Levels, MethodKeys, ScaleKeys, TableProgramPath, nativeTable } from './PageHarness.mjs';

const Tables = ScaleKeys.flatMap((scale) => (scale === 'hads' ? GenderKeys : [null]).flatMap((gender) =>
  MethodKeys.flatMap((method) => Levels.map((level) => ({ scale, gender, method, level })))));


for (const t of Tables) {
  test(`${t.scale} ${t.gender ?? ''} ${t.method} ${t.level}`, async () => {
    const args = [TableProgramPath, t.scale, t.gender ?? 'female', t.method, String(t.level)];
    const inBrowserBuild = execFileSync(process.execPath, args, { encoding: 'utf8' });
    assert.equal(inBrowserBuild, nativeTable(t.scale, t.gender, t.method, t.level));
  });
}
