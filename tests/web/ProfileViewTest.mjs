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
  // A rank and a limit past the axis's end, drawn there with arrowheads.
  {
    c: { scale: 'hads', gender: 'male', scores: ['0', '21'], method: 'classical' },
    rows: ['Depression', 'Anxiety', 'GPD'],
    entered: ['Depression', 'Anxiety', 'GPD'],
    caption: 'HADS profile against the HADS normative sample, males: percentile ranks with 95% interval estimates, '
      + 'classical (frequentist) method',
    beyond: 2,
  },
  {
    c: { scale: 'panas', scores: ['', '50'], method: 'midp' },
    rows: ['Positive Affectivity', 'Negative Affectivity'],
    entered: ['Negative Affectivity'],
    caption: 'PANAS profile against the PANAS normative sample: percentile ranks with 95% interval estimates, '
      + 'classical (frequentist) method, mid-p variant',
    beyond: 2,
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

// The standard normal quantile, computed here apart from the page's core
// (Wichura's algorithm AS 241, PPND16), to check where the chart puts things.
function normalQuantile(p) {
  const q = p - 0.5;
  const poly = (c, x) => c.reduceRight((sum, coefficient) => sum * x + coefficient, 0);
  if (Math.abs(q) <= 0.425) {
    const r = 0.180625 - q * q;
    return q * poly([3.387132872796366608, 133.14166789178437745, 1971.5909503065514427, 13731.693765509461125,
      45921.953931549871457, 67265.770927008700853, 33430.575583588128105, 2509.0809287301226727], r)
      / poly([1, 42.313330701600911252, 687.1870074920579083, 5394.1960214247511077, 21213.794301586595867,
        39307.89580009271061, 28729.085735721942674, 5226.495278852545925], r);
  }
  let r = Math.sqrt(-Math.log(q < 0 ? p : 1 - p));
  let value;
  if (r <= 5) {
    r -= 1.6;
    value = poly([1.42343711074968357734, 4.6303378461565452959, 5.7694972214606914055, 3.64784832476320460504,
      1.27045825245236838258, 0.24178072517745061177, 0.0227238449892691845833, 7.7454501427834140764e-4], r)
      / poly([1, 2.05319162663775882187, 1.6763848301838038494, 0.68976733498510000455, 0.14810397642748007459,
        0.0151986665636164571966, 5.475938084995344946e-4, 1.05075007164441684324e-9], r);
  } else {
    r -= 5;
    value = poly([6.6579046435011037772, 5.4637849111641143699, 1.7848265399172913358, 0.29656057182850489123,
      0.026532189526576123093, 0.0012426609473880784386, 2.71155556874348757815e-5, 2.01033439929228813265e-7], r)
      / poly([1, 0.59983220655588793769, 0.13692988092273580531, 0.0148753612908506148525,
        7.868691311456132591e-4, 1.8463183175100546818e-5, 1.4215117583164458887e-7, 2.04426310338993978564e-15], r);
  }
  return q < 0 ? -value : value;
}

// The axis runs from 0.05 to 99.95 percent; a percentage past it sits at its end.
const AxisEnds = [0.05, 99.95];
const axisUnits = (percent) => normalQuantile(Math.min(Math.max(percent, AxisEnds[0]), AxisEnds[1]) / 100);

// Where a number as the report prints it may lie on the axis: the range its
// rounding leaves, in the chart's pixels.
function placeRange(text, toX) {
  const half = 0.5 * 10 ** -((text.split('.')[1] ?? '').length);
  const value = Number(text);
  return [toX(axisUnits(value - half)), toX(axisUnits(value + half))];
}

// The axis as drawn: its ticks' lines and labels, and the map from axis units
// to pixels that its two outermost ticks give.
async function readAxis() {
  return page.evaluate(() => {
    const svg = document.querySelector('#profileView svg');
    const lines = Array.from(svg.children).filter((e) => e.localName === 'line' && e.getAttribute('x1') === e.getAttribute('x2'));
    return {
      ticks: lines.map((line) => Number(line.getAttribute('x1'))),
      labels: Array.from(svg.querySelectorAll('text.tick'), (t) => t.textContent),
      rows: Array.from(svg.querySelectorAll('g.row'), (row) => ({
        name: row.getAttribute('data-subscale'),
        arrows: Array.from(row.querySelectorAll('polygon.beyond'),
          (arrow) => arrow.getAttribute('points').trim().split(/\s+/).map((point) => point.split(',').map(Number))),
      })),
    };
  });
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

for (const { c, entered, beyond = 0 } of ProfileCases) {
  test(`${c.scale} ${c.scores.join(',')}: every marker and bar end where the normal quantile puts it, arrowheads outwards`,
    async () => {
      await compute(c);
      const profile = await readProfile(null);
      const axis = await readAxis();
      assert.equal(axis.ticks.length, axis.labels.length);
      const first = axisUnits(Number(axis.labels[0]));
      const last = axisUnits(Number(axis.labels.at(-1)));
      const scale = (axis.ticks.at(-1) - axis.ticks[0]) / (last - first);
      const toX = (units) => axis.ticks[0] + (units - first) * scale;
      axis.labels.forEach((label, i) => assert.ok(Math.abs(toX(axisUnits(Number(label))) - axis.ticks[i]) < 0.01,
        `tick ${label} at ${axis.ticks[i]}`));
      const [leftEnd, rightEnd] = AxisEnds.map((end) => toX(axisUnits(end)));
      const within = (x, [from, to], what) => assert.ok(from - 0.01 <= x && x <= to + 0.01, `${what}: ${x} not in ${from}..${to}`);
      let arrows = 0;
      for (const row of profile.rows.filter((r) => entered.includes(r.name))) {
        const [, pr, interval] = row.texts.slice(1);
        const [lower, upper] = interval.split(' to ');
        within(row.markers[0], placeRange(pr, toX), `${row.name} marker, PR ${pr}`);
        within(row.bar[0][0], placeRange(lower, toX), `${row.name} lower end, ${lower}`);
        within(row.bar[0][1], placeRange(upper, toX), `${row.name} upper end, ${upper}`);
        // An arrowhead stands past the end it marks and points away from the axis.
        for (const [base, tip] of axis.rows.find((r) => r.name === row.name).arrows) {
          ++arrows;
          const atLeft = Math.abs(tip[0] - leftEnd) < Math.abs(tip[0] - rightEnd);
          if (atLeft) assert.ok(tip[0] < base[0] && tip[0] < leftEnd, `${row.name}: ${base} ${tip} at the left end`);
          else assert.ok(tip[0] > base[0] && tip[0] > rightEnd, `${row.name}: ${base} ${tip} at the right end`);
        }
      }
      assert.equal(arrows, beyond);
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
