// The page opened from disk scores cases exactly as the desktop does and
// keeps the desktop's entry rules, messages and focus rules.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { after, before, describe, test } from 'node:test';

import {
  PageUrl, chooseItem, pasteText, closeMessage, enterCase, focusedId, launchBrowser, messageShown, nativeReport, openPage,
} from './PageHarness.mjs';

const ReportCases = [
  { scale: 'dass', scores: ['12', '5', '20'], notes: 'First line\nsecond line' },
  { scale: 'dass', scores: ['12', '', '20'], method: 'classical', level: 90, suppress: true },
  { scale: 'dass21', scores: ['', '', ''], method: 'midp' },
  { scale: 'dass21', scores: ['21', '0', '7.9'], level: 90, suppress: true, notes: 'One line' },
  { scale: 'hads', gender: 'female', scores: ['7', '9'], method: 'classical' },
  { scale: 'hads', gender: 'male', scores: ['0', '21'], method: 'midp', level: 90, notes: 'a\n\nb\n' },
  { scale: 'panas', scores: ['10', '50'] },
  { scale: 'panas', scores: ['31', ''], method: 'midp', level: 90, suppress: true },
  { scale: 'sad', scores: ['3', '4'], method: 'classical', level: 90 },
  { scale: 'sad', scores: ['', '0'], suppress: true },
];

const Separator = '-'.repeat(101);

let browser;
let page;

before(async () => {
  browser = await launchBrowser();
  page = await openPage(browser.context);
});
after(async () => browser?.close());

async function computeReport(c) {
  await enterCase(page, c);
  await page.click('#cmdCompute');
  await page.locator('#frmTemplateResults').waitFor({ state: 'visible' });
  return page.inputValue('#memoResults');
}

async function startOver() {
  await page.goto(PageUrl);
  await page.waitForSelector('body[data-ready]');
}

describe('reports', () => {
  for (const c of ReportCases) {
    test(`${c.scale} ${c.gender ?? ''} ${c.scores.join(',')} ${c.method ?? 'bayesian'} ${c.level ?? 95}`, async () => {
      await startOver();
      const native = nativeReport(c);
      assert.equal(native.status, 0, native.stderr);
      // The results field holds lines; the program ends each printed line.
      assert.equal(await computeReport(c) + '\n', native.stdout);
    });
  }

  test('a second report follows the separator line', async () => {
    await startOver();
    const c = ReportCases[4];
    const first = await computeReport(c);
    await page.click('#cmdReturn');
    await page.click('#cmdCompute');
    assert.equal(await page.inputValue('#memoResults'), `${first}\n${Separator}\n${first}`);
  });

  test('the results window shows its caption and takes the focus on Return to Worksheet', async () => {
    await startOver();
    await computeReport(ReportCases[0]);
    assert.match(await page.textContent('#resultsCaption'), /^Results viewer: Varnel_PRs\.exe: /);
    assert.equal(await focusedId(page), 'cmdReturn');
    assert.equal(page.errors.length, 0, page.errors.join('\n'));
  });
});

describe('entry errors', () => {
  // Texts that bypass the key filter reach the page as a paste would.
  const ErrorCases = [
    { scale: 'dass21', scores: ['', '21.5', '3'], focus: 'txtInput2' },
    { scale: 'panas', scores: ['9', '20'], focus: 'txtInput1' },
    { scale: 'sad', scores: ['2x', '2'], focus: 'txtInput1' },
    { scale: 'dass', scores: ['50', '1.2.3', ''], focus: 'txtInput1' },
    { scale: 'dass21', scores: ['4', '-', ' -2'], focus: 'txtInput3' },
    { scale: 'hads', scores: ['99', 'x'], focus: 'cmdCompute', title: 'Information' },
  ];
  for (const c of ErrorCases) {
    test(`${c.scale} ${c.scores.join('|')}`, async () => {
      await startOver();
      await chooseItem(page, 'RadioGroup1', ['dass', 'dass21', 'hads', 'panas', 'sad'].indexOf(c.scale));
      for (const [i, text] of c.scores.entries()) await pasteText(page, `#txtInput${i + 1}`, text);
      await page.focus('#cmdCompute');
      await page.keyboard.press('Enter');
      const native = nativeReport(c);
      assert.equal(native.status, 2);
      const shown = await messageShown(page);
      assert.equal(shown.title, c.title ?? 'Warning');
      assert.equal(shown.text + '\n', native.stderr);
      await closeMessage(page);
      assert.equal(await focusedId(page), c.focus);
      assert.ok(await page.locator('#frmTemplateResults').isHidden());
      for (const [i, text] of c.scores.entries()) assert.equal(await page.inputValue(`#txtInput${i + 1}`), text);
    });
  }
});

test('numbers take the decimal separator of the browser\'s language', async () => {
  const german = await launchBrowser({ locale: 'de-DE' });
  try {
    const germanPage = await openPage(german.context);
    await pasteText(germanPage, '#txtInput1', '42.5');
    await germanPage.click('#cmdCompute');
    assert.match((await messageShown(germanPage)).text, /  42,500  \)/);
  } finally {
    await german.close();
  }
});

describe('typing in a score field', () => {
  const NumericOnly = 'INPUT ERROR\n\nEnter numeric data only.';
  const KeyCases = [
    { keys: ['1', ',', '5'], text: '1.5' },
    { keys: ['4', 'a'], text: '4', message: NumericOnly },
    { keys: ['4', ' '], text: '4', message: NumericOnly },
    { keys: ['1', 'é'], text: '1', message: NumericOnly },
    { keys: ['3', 'Control+v'], text: '3', message: NumericOnly },
    { keys: ['5', 'Escape'], text: '5', message: NumericOnly },
    { keys: ['7', 'Backspace', '-', '2', 'ArrowLeft', 'Delete'], text: '-' },
  ];
  for (const c of KeyCases) {
    test(c.keys.join(' '), async () => {
      await startOver();
      await page.focus('#txtInput2');
      for (const key of c.keys) {
        if (key.length > 1) await page.keyboard.press(key);
        else await page.keyboard.type(key);
      }
      if (c.message) {
        assert.deepEqual(await messageShown(page), { title: 'Warning', text: c.message });
        await closeMessage(page);
      }
      assert.equal(await page.inputValue('#txtInput2'), c.text);
      assert.equal(await focusedId(page), 'txtInput2');
    });
  }

  test('a seventh character cuts the text to six and selects them', async () => {
    await startOver();
    for (const id of ['txtInput1', 'txtInput3']) {
      await page.locator(`#${id}`).pressSequentially('1234567');
      assert.deepEqual(await messageShown(page), { title: 'Warning', text: 'Maximum length of input is 6 characters.' });
      await closeMessage(page);
      assert.equal(await focusedId(page), id);
      assert.deepEqual(await page.locator(`#${id}`).evaluate((f) => [f.value, f.selectionStart, f.selectionEnd]),
        ['123456', 0, 6]);
      await page.keyboard.type('9');
      assert.equal(await page.inputValue(`#${id}`), '9');
    }
  });
});

describe('worksheet', () => {
  test('choosing a scale relabels, clears and moves the focus', async () => {
    await startOver();
    assert.equal(await focusedId(page), 'txtInput1');
    assert.equal(await page.textContent('#Label3'), 'Raw score on full-length DASS Stress Scale:');
    await page.fill('#txtInput1', '5');
    await chooseItem(page, 'RadioGroup1', 2);
    assert.equal(await page.inputValue('#txtInput1'), '');
    assert.equal(await page.textContent('#Label1'), 'Raw score on the HADS Depression scale:');
    assert.ok(await page.locator('#txtInput3').isHidden());
    assert.ok(await page.locator('#RadioGroup2 input[value="0"]').isEnabled());
    assert.equal(await page.evaluate(() => document.activeElement.name), 'RadioGroup1');
    await page.keyboard.press('ArrowDown');  // PANAS, by keyboard
    assert.equal(await page.textContent('#Label1'), 'Raw score on the PANAS Positive Affect scale:');
    assert.ok(await page.locator('#RadioGroup2 input[value="0"]').isDisabled());
    assert.equal(await focusedId(page), 'txtInput1');
    await chooseItem(page, 'RadioGroup1', 0);
    assert.ok(await page.locator('#txtInput3').isVisible());
    assert.equal(await page.textContent('#Label3'), 'Raw score on full-length DASS Stress scale:');
  });

  test('Clear Data empties the scores and notes and focuses the first field', async () => {
    await startOver();
    await enterCase(page, { scale: 'sad', scores: ['1', '2'], notes: 'n' });
    await page.click('#btnclearData');
    for (const id of ['txtInput1', 'txtInput2', 'memoComments']) assert.equal(await page.inputValue(`#${id}`), '');
    assert.equal(await focusedId(page), 'txtInput1');
    assert.equal(await page.locator('#RadioGroup1 input:checked').getAttribute('value'), '4');
  });

  test('a whole case by keyboard alone', async () => {
    await startOver();
    await page.keyboard.type('12');
    await page.keyboard.press('Tab');
    await page.keyboard.type('5');
    await page.keyboard.press('Tab');
    await page.keyboard.type('20');
    await page.keyboard.press('Tab');
    assert.equal(await focusedId(page), 'cmdCompute');
    await page.keyboard.press('Enter');
    assert.equal(await focusedId(page), 'cmdReturn');
    assert.equal(await page.inputValue('#memoResults') + '\n',
      nativeReport({ scale: 'dass', scores: ['12', '5', '20'] }).stdout);
    await page.keyboard.press('Enter');
    // Back on the worksheet, the first field holds text: the focus stays where it was.
    assert.equal(await focusedId(page), 'cmdCompute');
  });

  test('every control carries its label for a screen reader', async () => {
    await startOver();
    await chooseItem(page, 'RadioGroup1', 3);
    const names = [
      ['textbox', 'Raw score on the PANAS Positive Affect scale:'],
      ['textbox', 'Raw score on the PANAS Negative Affect scale:'],
      ['textbox', "User's Notes:"],
      ['radio', 'HADS'],
      ['radio', 'Suppress listing'],
      ['button', 'Compute'],
    ];
    for (const [role, name] of names) assert.equal(await page.getByRole(role, { name, exact: true }).count(), 1, name);
    assert.equal(await page.getByRole('group', { name: 'Select scale..' }).count(), 1);
  });

  test('the notes field grows with several lines and shrinks on leaving', async () => {
    await startOver();
    const height = () => page.locator('#memoComments').evaluate((f) => f.offsetHeight);
    const small = await height();
    await page.focus('#memoComments');
    await page.keyboard.type('a');
    assert.equal(await height(), small);
    await page.keyboard.press('Enter');
    assert.ok(await height() > small);
    await page.keyboard.type('b');
    await page.focus('#txtInput1');
    assert.equal(await height(), small);
    await page.focus('#memoComments');
    assert.ok(await height() > small);
  });
});

describe('results', () => {
  test('Save Output downloads the text with CR LF line ends', async () => {
    await startOver();
    const text = await computeReport({ scale: 'sad', scores: ['3', '4'] });
    const download = Promise.all([page.waitForEvent('download'), page.click('#cmdSaveOutput')]);
    const [file] = await download;
    assert.equal(file.suggestedFilename(), 'results.txt');
    const saved = readFileSync(await file.path(), 'utf8');
    assert.equal(saved, text.replaceAll('\n', '\r\n'));
    assert.doesNotMatch(saved, /[^\r]\n/);
  });

  test('Print All prints the report only, Clear Results empties it', async () => {
    await startOver();
    const text = await computeReport({ scale: 'panas', scores: ['20', '30'] });
    await page.evaluate(() => { window.print = () => { window.printCalls = (window.printCalls ?? 0) + 1; }; });
    await page.click('#mnuPrint');
    assert.equal(await page.evaluate(() => window.printCalls), 1);
    await page.emulateMedia({ media: 'print' });
    assert.ok(await page.locator('#printArea').isVisible());
    assert.equal(await page.textContent('#printArea'), `${text}\n`);
    for (const id of ['frmTemplate', 'frmTemplateResults']) assert.ok(await page.locator(`#${id}`).isHidden(), id);
    await page.emulateMedia({ media: 'screen' });
    await page.click('#cmdClearResults');
    assert.equal(await page.inputValue('#memoResults'), '');
  });

  test('Print Selection prints the selected text only, and says when there is none', async () => {
    await startOver();
    const text = await computeReport({ scale: 'panas', scores: ['20', '30'] });
    await page.evaluate(() => { window.print = () => { window.printCalls = (window.printCalls ?? 0) + 1; }; });
    await page.click('#mnuPrintSelection');
    assert.deepEqual(await messageShown(page), { title: 'Warning', text: 'You have not selected any text.' });
    await closeMessage(page);
    assert.equal(await page.evaluate(() => window.printCalls), undefined);
    const start = text.indexOf('PANAS');
    const end = text.indexOf('\n', start + 1);
    assert.ok(start > 0 && end > start);
    await page.locator('#memoResults').evaluate((f, [s, e]) => f.setSelectionRange(s, e), [start, end]);
    await page.click('#mnuPrintSelection');
    assert.equal(await page.evaluate(() => window.printCalls), 1);
    await page.emulateMedia({ media: 'print' });
    assert.equal(await page.textContent('#printArea'), `${text.slice(start, end)}\n`);
    await page.emulateMedia({ media: 'screen' });
  });
});

describe('text that enters a score field without a key press', () => {
  const NumericOnly = 'INPUT ERROR\n\nEnter numeric data only.';
  // Each way puts '7x' into the empty field; the filter keeps '7' and says why.
  const Ways = {
    async composition(field) {
      const session = await page.context().newCDPSession(page);
      await field.focus();
      await session.send('Input.imeSetComposition', { text: '7x', selectionStart: 2, selectionEnd: 2 });
      await session.send('Input.insertText', { text: '7x' });
      await session.detach();
    },
    async paste(field) {
      await field.evaluate((f) => {
        const data = new DataTransfer();
        data.setData('text/plain', '7x');
        f.focus();
        f.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true, cancelable: true }));
      });
    },
    async drop(field) {
      await field.evaluate((f) => {
        const data = new DataTransfer();
        data.setData('text/plain', '7x');
        f.dispatchEvent(new DragEvent('drop', { dataTransfer: data, bubbles: true, cancelable: true }));
      });
    },
    async autocorrection(field) {
      await field.evaluate((f) => {
        f.focus();
        f.dispatchEvent(new InputEvent('beforeinput',
          { inputType: 'insertReplacementText', data: '7x', bubbles: true, cancelable: true }));
      });
    },
  };
  for (const [way, enter] of Object.entries(Ways)) {
    test(way, async () => {
      await startOver();
      await enter(page.locator('#txtInput2'));
      assert.deepEqual(await messageShown(page), { title: 'Warning', text: NumericOnly });
      await closeMessage(page);
      assert.equal(await page.inputValue('#txtInput2'), '7');
      assert.equal(await focusedId(page), 'txtInput2');
    });
  }
});

describe('message boxes', () => {
  test('Enter closes a box without the key\'s release opening another', async () => {
    await startOver();
    // A text too long for the field got in without keys; Compute sends the focus back to it.
    await pasteText(page, '#txtInput1', '1234567');
    await page.click('#cmdCompute');
    await messageShown(page);
    // A person lets go of the key only after the box has gone and the focus is back in the field.
    await page.keyboard.down('Enter');
    await page.locator('#messageBox').waitFor({ state: 'hidden' });
    await page.waitForSelector('body:not([data-message])', { state: 'attached' });
    await page.keyboard.up('Enter');
    await page.waitForTimeout(100);
    assert.equal(await page.locator('#messageBox').isVisible(), false);
    assert.equal(await focusedId(page), 'txtInput1');
  });

  test('a click on the dim backdrop leaves the focus on OK', async () => {
    await startOver();
    await page.locator('#txtInput1').pressSequentially('a');
    await messageShown(page);
    await page.mouse.click(3, 3);
    assert.equal(await focusedId(page), 'messageOk');
    await page.keyboard.press('Enter');
    await page.locator('#messageBox').waitFor({ state: 'hidden' });
    await page.waitForSelector('body:not([data-message])', { state: 'attached' });
    assert.equal(await focusedId(page), 'txtInput1');
  });

  test('the instructions are reached and scrolled by keyboard', async () => {
    await startOver();
    await page.focus('#memoComments');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focusedId(page), 'DescripFld');
    await page.keyboard.press('PageDown');
    await page.waitForFunction(() => document.getElementById('DescripFld').scrollTop > 0);
  });
});

describe('on a phone', () => {
  let phone;
  let phonePage;
  before(async () => {
    phone = await launchBrowser({ viewport: { width: 375, height: 667 } });
    phonePage = await openPage(phone.context);
  });
  after(async () => phone?.close());

  test('the page opens at its top', async () => {
    assert.equal(await phonePage.evaluate(() => window.scrollY), 0);
    assert.equal(await focusedId(phonePage), 'txtInput1');
  });

  test('each row\'s PR and interval show without scrolling sideways', async () => {
    const c = { scale: 'dass', scores: ['12', '', '20'], method: 'classical' };
    await enterCase(phonePage, c);
    await phonePage.click('#cmdCompute');
    await phonePage.locator('#frmTemplateResults').waitFor({ state: 'visible' });
    const report = await phonePage.inputValue('#memoResults');
    assert.equal(report + '\n', nativeReport(c).stdout);
    const rows = await phonePage.locator('#caseTable tbody tr').evaluateAll((lines) => lines.map((line) => ({
      cells: Array.from(line.cells, (cell) => cell.textContent),
      right: Math.max(...Array.from(line.cells, (cell) => cell.getBoundingClientRect().right)),
    })));
    const width = await phonePage.evaluate(() => document.documentElement.clientWidth);
    assert.equal(await phonePage.evaluate(() => document.documentElement.scrollWidth), width);
    assert.deepEqual(rows.map((row) => row.cells[0]), ['Depression', 'Anxiety', 'Stress', 'GPD']);
    for (const row of rows) {
      assert.ok(row.right <= width, `${row.cells[0]} ends at ${row.right} of ${width}`);
      const line = report.split('\n').findLast((l) => l.startsWith(` DASS ${row.cells[0]} `));
      const words = line.trim().split(/\s+/);
      assert.deepEqual(row.cells.slice(1), words.at(-1) === '--'
        ? ['not entered'] : [words.at(-5), words.at(-4), `${words.at(-3)} to ${words.at(-1)}`]);
    }
    assert.equal(await phonePage.evaluate(() => window.scrollY), 0);
  });
});
