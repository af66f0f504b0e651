// The profile below the report: drawn as SVG from the core's chart of the
// computed case, one marker per entered subscale, the report's numbers, and
// saved as an SVG file that stands on its own.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, test } from 'node:test';

import { PageUrl, enterCase, launchBrowser } from './PageHarness.mjs';

const ProfileCases = [
  {
    c: { scale: 'dass21', scores: ['12', '', '20'] },
    rows: ['Depression', 'Anxiety', 'Stress', 'GPD'],
    entered: ['Depression', 'Stress'],
    caption: 'DASS-21 profile against the DASS-21 normative sample: percentile ranks with 95% interval estimates, '
      + 'Bayesian method',
  },
  {
    c: { scale: 'hads', gender: 'male', scores: ['7', '9'], method: 'classical', level: 90 },
    rows: ['Depression', 'Anxiety', 'GPD'],
    entered: ['Depression', 'Anxiety', 'GPD'],
    caption: 'HADS profile against the HADS normative sample, males: percentile ranks with 90% interval estimates, '
      + 'classical (frequentist) method',
  },
  {
    c: { scale: 'panas', scores: ['', '50'], method: 'midp' },
    rows: ['Positive Affectivity', 'Negative Affectivity'],
    entered: ['Negative Affectivity'],
    caption: 'PANAS profile against the PANAS normative sample: percentile ranks with 95% interval estimates, '
      + 'classical (frequentist) method, mid-p variant',
  },
];

let browser;
let page;
const blocked = [];

before(async () => {
  browser = await launchBrowser();
  page = await browser.context.newPage();
  page.on('console', (message) => {
    if (/Content Security Policy|ERR_/.test(message.text())) blocked.push(message.text());
  });
  page.on('pageerror', (error) => blocked.push(error.message));
});
after(async () => browser?.close());

async function compute(c) {
  await page.goto(PageUrl);
  await page.waitForSelector('body[data-ready]');
  await enterCase(page, c);
  await page.click('#cmdCompute');
  await page.locator('#profileView svg').waitFor();
}

// What a profile drawing holds, read in the page from an SVG element or text.
async function readProfile(svgText) {
  return page.evaluate((text) => {
    const svg = text === null
      ? document.querySelector('#profileView svg')
      : new DOMParser().parseFromString(text, 'image/svg+xml').documentElement;
    const number = (element, name) => Number(element.getAttribute(name));
    return {
      root: svg.localName,
      parseError: svg.getElementsByTagName('parsererror').length,
      title: svg.querySelector('title')?.textContent,
      caption: Array.from(svg.querySelectorAll('text.caption'), (line) => line.textContent).join(' '),
      rows: Array.from(svg.querySelectorAll('g.row'), (row) => ({
        name: row.getAttribute('data-subscale'),
        texts: Array.from(row.querySelectorAll('text'), (t) => t.textContent),
        markers: Array.from(row.querySelectorAll('circle.marker'), (m) => number(m, 'cx')),
        bar: Array.from(row.querySelectorAll('line.bar'), (b) => [number(b, 'x1'), number(b, 'x2')]),
      })),
    };
  }, svgText);
}

// The raw score, PR, lower and upper limit of the report's last line for the row.
function reportNumbers(report, scaleName, rowName) {
  const line = report.split('\n').findLast((l) => l.startsWith(` ${scaleName} ${rowName} `));
  const words = line.trim().split(/\s+/);
  return [words.at(-5), words.at(-4), `${words.at(-3)} to ${words.at(-1)}`];
}

for (const { c, rows, entered, caption } of ProfileCases) {
  test(`${c.scale} ${c.scores.join(',')}: one marker per entered subscale, the caption and the report's numbers`,
    async () => {
      await compute(c);
      const profile = await readProfile(null);
      assert.equal(profile.title, caption);
      assert.equal(profile.caption, caption);
      assert.deepEqual(profile.rows.map((row) => row.name), rows);
      assert.deepEqual(profile.rows.filter((row) => row.markers.length === 1).map((row) => row.name), entered);
      assert.equal(profile.rows.reduce((sum, row) => sum + row.markers.length, 0), entered.length);
      const report = await page.inputValue('#memoResults');
      const scaleName = { dass21: 'DASS-21', hads: 'HADS', panas: 'PANAS' }[c.scale];
      for (const row of profile.rows) {
        if (!entered.includes(row.name)) {
          assert.deepEqual(row.texts, [row.name, 'not entered']);
          assert.deepEqual(row.bar, []);
          continue;
        }
        assert.deepEqual(row.texts, [row.name, ...reportNumbers(report, scaleName, row.name)]);
        // The marker sits on its interval's bar.
        const [[x1, x2]] = row.bar;
        assert.ok(x1 <= row.markers[0] && row.markers[0] <= x2, `${row.name}: ${x1} ${row.markers[0]} ${x2}`);
      }
      assert.deepEqual(blocked, []);
    });
}

test('Save Profile downloads the chart as an SVG file that stands on its own', async () => {
  const { c, entered, caption } = ProfileCases[0];
  await compute(c);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#cmdSaveProfile')]);
  assert.equal(download.suggestedFilename(), 'profile.svg');
  const text = readFileSync(await download.path(), 'utf8');
  assert.match(text, /^<\?xml version="1\.0" encoding="UTF-8"\?>\n<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg"/);
  const saved = await readProfile(text);
  assert.equal(saved.root, 'svg');
  assert.equal(saved.parseError, 0);
  assert.equal(saved.title, caption);
  assert.deepEqual(saved.rows.filter((row) => row.markers.length === 1).map((row) => row.name), entered);
  assert.deepEqual(blocked, []);
});

test('a second case replaces the profile, which a screen reader reads as text', async () => {
  await compute(ProfileCases[0].c);
  await page.click('#cmdReturn');
  await enterCase(page, ProfileCases[1].c);
  await page.click('#cmdCompute');
  assert.equal(await page.locator('#profileView svg').count(), 1);
  assert.equal((await readProfile(null)).title, ProfileCases[1].caption);
  const image = page.getByRole('img', { name: ProfileCases[1].caption });
  assert.equal(await image.count(), 1);
  assert.match(await page.textContent('#profileView svg desc'),
    /^HADS profile .*\nDepression: raw score 7, percentile rank [\d.]+, 90% interval [\d.]+ to [\d.]+\n/);
  assert.equal(await page.getByRole('region', { name: 'Profile' }).count(), 1);
});

test('Clear Results takes the profile away with the report', async () => {
  await compute(ProfileCases[0].c);
  await page.click('#cmdClearResults');
  assert.equal(await page.inputValue('#memoResults'), '');
  assert.equal(await page.locator('#profileView svg').count(), 0);
  assert.equal(await page.locator('#profilePanel').isVisible(), false);
  await page.click('#cmdReturn');
  await page.click('#cmdCompute');
  assert.equal(await page.locator('#profilePanel').isVisible(), true);
  assert.equal(await page.locator('#profileView svg').count(), 1);
});
