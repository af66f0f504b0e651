// The typed cases through the page in headless Chromium (one browser, one
// page): each case typed key by key into the worksheet, a norms file loaded
// through the page's own file chooser, and the report or the message kept.
// Usage: node PageDriver.mjs RUN_DIR
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { PageUrl, ScaleKeys, chooseItem, enterCase, launchBrowser, openPage } from '../web/PageHarness.mjs';

const Here = import.meta.dirname;
const Cases = JSON.parse(readFileSync(join(Here, 'Cases.json'), 'utf8'));
const NormsPath = join(Here, Cases.norms);
const NormsGroups = JSON.parse(readFileSync(NormsPath, 'utf8')).groups.map((group) => group.label.toLowerCase());
// A loaded norms file's scale is the item after the built-in ones.
const NormsItem = ScaleKeys.length;

const run = process.argv[2];
if (!run) throw new Error('usage: node PageDriver.mjs RUN_DIR');

async function startOver(page) {
  page.errors.length = 0;
  await page.goto(PageUrl);
  await page.waitForSelector('body[data-ready]');
}

async function loadNorms(page) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#cmdNormsFile')]);
  await chooser.setFiles(NormsPath);
  await page.locator(`#RadioGroup1 input[value="${NormsItem}"]:checked`).waitFor();
}

const messageText = (page) => page.textContent('#messageText');

async function scoreCase(page, c) {
  await startOver(page);
  if (c.norms) await loadNorms(page);
  await enterCase(page, {
    scale: c.scale, scaleIndex: c.norms ? NormsItem : undefined, gender: c.gender, method: c.method,
    level: c.level, suppress: true, scores: c.scores,
  });
  if (c.group) await chooseItem(page, 'RadioGroup2', NormsGroups.indexOf(c.group.toLowerCase()));
  if (await page.locator('#messageBox').isVisible()) {
    return { failure: `the page refused a typed key: ${await messageText(page)}` };
  }
  await page.click('#cmdCompute');
  const results = page.locator('#frmTemplateResults');
  await page.locator('#frmTemplateResults:visible, #messageBox[open]').first().waitFor();
  if (page.errors.length > 0) return { failure: page.errors.join('\n') };
  if (await results.isVisible()) return { text: `${await page.inputValue('#memoResults')}\n` };
  return { error: await messageText(page) };
}

const browser = await launchBrowser();
const reports = [];
try {
  const page = await openPage(browser.context);
  page.setDefaultTimeout(20000);
  for (const c of Cases.reports) {
    try {
      reports.push({ report: c.name, ...await scoreCase(page, c) });
    } catch (error) {
      reports.push({ report: c.name, failure: error.message });
    }
  }
} finally {
  await browser.close();
}
mkdirSync(join(run, 'results'), { recursive: true });
writeFileSync(join(run, 'results', 'page.json'), JSON.stringify({ frontend: 'page', reports }, null, 1));
