// A norms file chosen in the page adds its scale to the scale choices, read in
// the page and never sent anywhere; the scale then scores like a built-in one.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import {
  PageUrl, ScaleKeys, ScorePath, chooseItem, closeMessage, enterCase, focusedId, launchBrowser, messageShown, nativeReport,
  openPage,
} from './PageHarness.mjs';

const Fixtures = join(import.meta.dirname, 'fixtures');
const BuiltInCount = ScaleKeys.length;

let browser;
let page;

before(async () => {
  browser = await launchBrowser();
  page = await openPage(browser.context);
});
after(async () => browser?.close());

async function startOver() {
  await page.goto(PageUrl);
  await page.waitForSelector('body[data-ready]');
}

// A fixture's path, or { name, text } or { name, bytes } for a file made by the test.
function fileOf(file) {
  if (typeof file === 'string') return join(Fixtures, file);
  return { name: file.name, mimeType: 'application/json', buffer: file.bytes ?? Buffer.from(file.text) };
}

// Chooses the file through the page's own control, as a person does.
async function chooseNormsFile(target, file) {
  const [chooser] = await Promise.all([target.waitForEvent('filechooser'), target.click('#cmdNormsFile')]);
  await chooser.setFiles(fileOf(file));
}

const scaleItems = (target) => target.locator('#RadioGroup1 label').allTextContents().then((items) => items.map((i) => i.trim()));
const checkedScale = (target) => target.locator('#RadioGroup1 input:checked').getAttribute('value');

// Loads a file that the page accepts: its item is the checked one once the
// page has read it.
async function loadNormsFile(target, file, item) {
  await chooseNormsFile(target, file);
  await target.locator('#RadioGroup1 label', { hasText: item }).locator('input:checked').waitFor();
}

const groupSelector = (target) => target.locator('#RadioGroup2').evaluate((group) => ({
  enabled: !group.disabled,
  legend: group.querySelector('legend').textContent,
  items: Array.from(group.querySelectorAll('label'), (label) => label.textContent.trim()),
}));

async function compute(c) {
  await enterCase(page, c);
  await page.click('#cmdCompute');
  await page.locator('#frmTemplateResults').waitFor({ state: 'visible' });
  return {
    report: await page.inputValue('#memoResults'),
    table: await page.locator('#caseTable').innerHTML(),
    profile: await page.locator('#profileView').innerHTML(),
  };
}

// The compact table's rows: name, raw score, PR, interval.
async function caseRows() {
  return page.locator('#caseTable tbody tr').evaluateAll((rows) => rows.map((row) => Array.from(row.cells,
    (cell) => cell.textContent)));
}

describe('a built-in scale written as a norms file', () => {
  // The files hold what the core's norms-file writer makes of the built-in scales.
  const Cases = [
    { file: 'dass21.json', item: 'DASS-21', scale: 'dass21', scores: ['21', '0', '7'], level: 90 },
    { file: 'dass21.json', item: 'DASS-21', scale: 'dass21', scores: ['3', '', '12'], method: 'midp', suppress: true },
    { file: 'hads.json', item: 'HADS', scale: 'hads', gender: 'female', scores: ['7', '9'], method: 'classical' },
    { file: 'hads.json', item: 'HADS', scale: 'hads', gender: 'male', scores: ['0', '21'], notes: 'a\nb' },
    // Low ranks of concern get a decimal; the sAD's summary names its published N.
    { file: 'panas.json', item: 'PANAS', scale: 'panas', scores: ['11', ''], method: 'midp' },
    { file: 'sad.json', item: 'sAD', scale: 'sad', scores: ['3', '4'], method: 'classical', level: 90 },
  ];
  for (const c of Cases) {
    test(`${c.file} ${c.gender ?? ''} ${c.scores.join(',')} reports as the built-in ${c.scale}`, async () => {
      await startOver();
      const builtIn = await compute(c);
      const native = nativeReport(c);
      assert.equal(native.status, 0, native.stderr);
      assert.equal(builtIn.report + '\n', native.stdout);

      await startOver();
      await loadNormsFile(page, c.file, `(${c.file})`);
      assert.equal(await checkedScale(page), String(BuiltInCount));
      assert.equal((await scaleItems(page))[BuiltInCount], `${c.item} (${c.file})`);
      // The report, the compact table and the profile all come from the core.
      assert.deepEqual(await compute({ ...c, scaleIndex: BuiltInCount }), builtIn);
      assert.equal(page.errors.length, 0, page.errors.join('\n'));
    });
  }

  test('the HADS\'s groups keep the gender selector\'s words', async () => {
    await startOver();
    await chooseItem(page, 'RadioGroup1', ScaleKeys.indexOf('hads'));
    const builtIn = await groupSelector(page);
    assert.deepEqual(builtIn, { enabled: true, legend: 'Patient\'s gender is...', items: ['Female', 'Male'] });
    await loadNormsFile(page, 'hads.json', '(hads.json)');
    assert.deepEqual(await groupSelector(page), builtIn);
  });
});

describe('scales of the user\'s own', () => {
  test('the groups of a scale take the gender selector\'s place and select the norms', async () => {
    await startOver();
    await loadNormsFile(page, 'age-groups.json', 'CALM');
    assert.deepEqual((await scaleItems(page)).slice(BuiltInCount), ['CALM (age-groups.json)']);
    assert.deepEqual(await groupSelector(page),
      { enabled: true, legend: 'Patient\'s age group is...', items: ['Young', 'Middle', 'Older'] });
    assert.equal(await page.textContent('#Label2'), 'Raw score on the CALM Energy scale:');
    assert.ok(await page.locator('#txtInput3').isHidden());
    // The focus waits on the groups, which the case must choose among.
    assert.equal(await page.evaluate(() => document.activeElement.name), 'RadioGroup2');

    await page.locator('#txtInput1').pressSequentially('1');
    await page.click('#cmdCompute');
    assert.deepEqual(await messageShown(page),
      { title: 'Information', text: 'You must specify the individual\'s age group when scoring the CALM' });
    await closeMessage(page);

    // Calm 1 lies above 4, 1 and 0 of the groups' 10, 6 and 8 people, at 3, 2 and 2 of them.
    const ranks = [];
    for (const group of [0, 1, 2]) {
      if (await page.locator('#frmTemplate').isHidden()) await page.click('#cmdReturn');
      await chooseItem(page, 'RadioGroup2', group);
      await page.fill('#txtInput1', '1');
      await page.click('#cmdCompute');
      await page.locator('#frmTemplateResults').waitFor({ state: 'visible' });
      ranks.push((await caseRows())[0].slice(0, 3));
    }
    assert.deepEqual(ranks, [['Calm', '1', '55'], ['Calm', '1', '33'], ['Calm', '1', '13']]);
    assert.match(await page.inputValue('#memoResults'), /CALM normative sample/);
  });

  test('a scale\'s default group is chosen in the group selector', async () => {
    await startOver();
    const text = readFileSync(join(Fixtures, 'age-groups.json'), 'utf8')
      .replace('"name": "age group"', '"name": "age group", "default": "60+"');
    await loadNormsFile(page, { name: 'age-default.json', text }, 'CALM');
    assert.equal(await page.locator('#RadioGroup2 input:checked').getAttribute('value'), '2');
    assert.deepEqual(await page.evaluate(() => [document.activeElement.name, document.activeElement.value]),
      ['RadioGroup2', '2']);
    await page.fill('#txtInput1', '1');
    await page.click('#cmdCompute');
    await page.locator('#frmTemplateResults').waitFor({ state: 'visible' });
    assert.deepEqual((await caseRows())[0].slice(0, 3), ['Calm', '1', '13']);
  });

  test('a scale with one subscale shows one field', async () => {
    await startOver();
    await chooseItem(page, 'RadioGroup1', ScaleKeys.indexOf('hads'));
    await loadNormsFile(page, 'one-subscale.json', 'WORRY');
    assert.equal(await page.textContent('#Label1'), 'Raw score on the WORRY Worry scale:');
    for (const id of ['txtInput2', 'txtInput3']) assert.ok(await page.locator(`#${id}`).isHidden(), id);
    assert.equal((await groupSelector(page)).enabled, false);
    assert.equal(await focusedId(page), 'txtInput1');
    // 8 below the score, 6 at it, of 20.
    await page.keyboard.type('1');
    await page.keyboard.press('Tab');
    assert.equal(await focusedId(page), 'cmdCompute');
    await page.keyboard.press('Enter');
    await page.locator('#frmTemplateResults').waitFor({ state: 'visible' });
    const rows = await caseRows();
    assert.deepEqual(rows.map((row) => row.slice(0, 3)), [['Worry', '1', '55']]);
    assert.equal(await page.locator('#profileView g.row').count(), 1);
    assert.match(await page.inputValue('#memoResults'), /^ WORRY Worry +1 /m);
    await page.click('#cmdReturn');
    // Back to a built-in scale: its three fields again.
    await chooseItem(page, 'RadioGroup1', 0);
    for (const id of ['txtInput2', 'txtInput3']) assert.ok(await page.locator(`#${id}`).isVisible(), id);
  });

  test('a second file with the same key replaces the first; another key adds a scale', async () => {
    await startOver();
    const text = readFileSync(join(Fixtures, 'one-subscale.json'), 'utf8');
    await loadNormsFile(page, 'one-subscale.json', 'WORRY');
    await loadNormsFile(page, { name: 'worry-2.json', text: text.replace('"WORRY"', '"WORRIES"') }, 'WORRIES');
    await loadNormsFile(page, { name: 'fret.json', text: text.replace('"worry",\n  "title"', '"fret",\n  "title"') },
      '(fret.json)');
    const items = await scaleItems(page);
    assert.deepEqual(items.slice(BuiltInCount), ['WORRIES (worry-2.json)', 'WORRY (fret.json)']);
    assert.equal(await checkedScale(page), String(BuiltInCount + 1));
    assert.equal(await page.textContent('#Label1'), 'Raw score on the WORRY Worry scale:');
    // The built-in DASS-21 stays; a file of the same key comes after it.
    await loadNormsFile(page, 'dass21.json', '(dass21.json)');
    assert.equal((await scaleItems(page)).filter((item) => item.startsWith('DASS-21')).length, 2);
  });
});

describe('exact ties', () => {
  // Ranks exactly on a tie or a threshold (tests/cli/data/ties.json): the
  // page's double-precision core and varnel-score's 80-bit one print them
  // alike, as both round the exact fraction of the counts.
  const norms = join(import.meta.dirname, '..', 'cli', 'data', 'ties.json');
  const file = { name: 'ties.json', text: readFileSync(norms, 'utf8') };
  const Cases = [
    { group: 'twenty', groupIndex: 0, scores: ['2', '0'], ranks: ['58', '3'] },       // 57.5 and 2.5
    { group: 'thousand', groupIndex: 2, scores: ['1', '0'], ranks: ['99.1', '0.5'] },  // 99.05 and 0.45
    { group: 'thousand', groupIndex: 2, scores: ['3', '1'], ranks: ['100.0', '1.0'] }, // 99.95 and 0.95
    { group: 'hundred', groupIndex: 1, scores: ['1', '1'], ranks: ['99', '1'] },       // exactly 99 and 1
  ];
  for (const c of Cases) {
    test(`${c.group} ${c.scores.join(',')} prints ${c.ranks.join(' and ')} as varnel-score does`, async () => {
      await startOver();
      await loadNormsFile(page, file, 'TIES');
      const shown = await compute({ ...c, scaleIndex: BuiltInCount });
      const native = nativeReport({ ...c, norms });
      assert.equal(native.status, 0, native.stderr);
      assert.equal(shown.report + '\n', native.stdout);
      assert.deepEqual((await caseRows()).map((row) => row[2]), c.ranks);
      assert.equal(page.errors.length, 0, page.errors.join('\n'));
    });
  }
});

describe('the control', () => {
  test('is reached by keyboard, named for a screen reader and opens a chooser of JSON files', async () => {
    await startOver();
    const button = page.getByRole('button', { name: 'Norms file...', exact: true });
    assert.equal(await button.count(), 1);
    assert.match(await button.evaluate((b) => b.ariaDescribedByElements?.[0]?.textContent
      ?? document.getElementById(b.getAttribute('aria-describedby')).textContent), /never sent anywhere/);
    // Listening first: the browser intercepts file choosers only once it has been told to.
    const chooserShown = page.waitForEvent('filechooser');
    await page.locator('#RadioGroup1 input:checked').focus();
    await page.keyboard.press('Tab');
    assert.equal(await focusedId(page), 'cmdNormsFile');
    await page.keyboard.press('Enter');
    const chooser = await chooserShown;
    assert.equal(chooser.isMultiple(), false);
    assert.equal(await chooser.element().getAttribute('accept'), '.json,application/json');
  });
});

describe('a file the core refuses', () => {
  const worry = readFileSync(join(Fixtures, 'one-subscale.json'), 'utf8');
  const Cases = [
    { name: 'negative.json', text: worry.replace('[8, 6, 3, 2, 1]', '[8, 6, -3, 2, 1]'),
      place: 'negative.json: /groups/0/counts/worry/2: ' },
    { name: 'sum.json', text: worry.replace('"sampleSize": 20', '"sampleSize": 21'), place: 'sum.json: /groups/0' },
    { name: 'broken.json', text: worry.replace('"groups"', 'groups'), place: 'broken.json: line 8, column ' },
  ];
  for (const c of Cases) {
    test(`${c.name} shows its message and changes nothing`, async () => {
      await startOver();
      await chooseItem(page, 'RadioGroup1', ScaleKeys.indexOf('hads'));
      await chooseItem(page, 'RadioGroup2', 1);
      await page.fill('#txtInput1', '5');
      const before = { items: await scaleItems(page), group: await groupSelector(page) };
      await chooseNormsFile(page, { name: c.name, text: c.text });
      const shown = await messageShown(page);
      assert.equal(shown.title, 'Warning');
      assert.ok(shown.text.startsWith(c.place), shown.text);
      assert.doesNotMatch(shown.text, /\n/);
      await closeMessage(page);
      assert.equal(await focusedId(page), 'cmdNormsFile');
      assert.deepEqual({ items: await scaleItems(page), group: await groupSelector(page) }, before);
      assert.equal(await checkedScale(page), String(ScaleKeys.indexOf('hads')));
      assert.equal(await page.locator('#RadioGroup2 input:checked').getAttribute('value'), '1');
      assert.equal(await page.inputValue('#txtInput1'), '5');
    });
  }
});

// The page hands the core the file's bytes: what the browser would have
// decoded (Windows-1252 or UTF-16 as text with replacement characters) is
// refused as varnel-score refuses the same file, with the same message.
describe('a file as varnel-score reads it', () => {
  const worry = readFileSync(join(Fixtures, 'one-subscale.json'), 'utf8');
  const Cases = [
    { name: 'windows-1252.json', bytes: Buffer.from(worry.replace('"WORRY"', '"WÖRRY"'), 'latin1') },
    { name: 'utf-16.json', bytes: Buffer.from(`\ufeff${worry}`, 'utf16le') },
    { name: 'utf-16-no-mark.json', bytes: Buffer.from(worry, 'utf16le') },
    { name: 'huge-number.json', bytes: Buffer.from(worry.replace('"sampleSize": 20', '"sampleSize": 1e400')) },
    { name: 'deep.json', bytes: Buffer.from(worry.replace('"groups"', '"deep": [[[[[]]]]], "groups"')) },
  ];
  for (const c of Cases) {
    test(`${c.name} is refused with varnel-score's message`, async () => {
      const folder = mkdtempSync(join(tmpdir(), 'varnel-web-norms-'));
      let native;
      try {
        writeFileSync(join(folder, c.name), c.bytes);
        native = spawnSync(ScorePath, ['table', '--norms', c.name], { cwd: folder, encoding: 'utf8' });
      } finally {
        rmSync(folder, { recursive: true, force: true });
      }
      assert.equal(native.status, 2, native.stderr);
      await startOver();
      await chooseNormsFile(page, c);
      const shown = await messageShown(page);
      assert.deepEqual(shown, { title: 'Warning', text: native.stderr.replace(/^varnel-score: /, '').trimEnd() });
      assert.deepEqual((await scaleItems(page)).length, BuiltInCount);
      assert.equal(page.errors.length, 0, page.errors.join('\n'));
    });
  }
});

test('loading a norms file sends no request, even past the page\'s own policy', async () => {
  const open = await launchBrowser({ bypassCSP: true });
  try {
    const openedPage = await open.context.newPage();
    const requests = [];
    await openedPage.goto(PageUrl);
    await openedPage.waitForSelector('body[data-ready]');
    open.context.on('request', (request) => requests.push(request.url()));
    await loadNormsFile(openedPage, 'hads.json', '(hads.json)');
    await chooseItem(openedPage, 'RadioGroup2', 0);
    await openedPage.fill('#txtInput1', '3');
    await openedPage.click('#cmdCompute');
    await openedPage.locator('#frmTemplateResults').waitFor({ state: 'visible' });
    assert.deepEqual(requests, []);
  } finally {
    await open.close();
  }
});
