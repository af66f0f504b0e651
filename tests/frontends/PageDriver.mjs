// The typed cases through the page in headless Chromium (one browser, one
// page): each case typed key by key into the worksheet, a norms file loaded
// through the page's own file chooser, and the report or the message kept.
// A normative sample's cases load the norms file varnel-score built from its
// CSV file. The page prints no conversion tables: its conversion rows come
// from the browser build's core under Node.js (varnel-table-csv.js), reading
// the same norms files. Usage: node PageDriver.mjs RUN_DIR
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import {
  PageUrl, ScaleKeys, TableProgramPath, chooseItem, enterCase, launchBrowser, openPage,
} from '../web/PageHarness.mjs';

const Here = import.meta.dirname;
const Cases = JSON.parse(readFileSync(join(Here, 'Cases.json'), 'utf8'));
// A loaded norms file's scale is the item after the built-in ones.
const NormsItem = ScaleKeys.length;

const run = process.argv[2];
if (!run) throw new Error('usage: node PageDriver.mjs RUN_DIR');

// Where a normative sample's norms file is: the one varnel-score built from its CSV file.
const builtPath = (build) => join(run, 'built', `${build}-batch-csv.json`);

// The cases of the table and of every normative sample ("SAMPLE: CASE"),
// each with the path of the norms file it needs, if any.
function withSamples(kind) {
  const own = Cases[kind].map((c) => ({ ...c, normsPath: c.norms ? join(Here, Cases.norms) : undefined }));
  const samples = (Cases.builds ?? []).flatMap((build) => build[kind].map((c) => ({
    ...c, name: `${build.name}: ${c.name}`, normsPath: builtPath(build.name),
  })));
  return own.concat(samples);
}

const groupLabels = (path) => JSON.parse(readFileSync(path, 'utf8')).groups.map((group) => group.label.toLowerCase());

async function startOver(page) {
  page.errors.length = 0;
  await page.goto(PageUrl);
  await page.waitForSelector('body[data-ready]');
}

async function loadNorms(page, path) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#cmdNormsFile')]);
  await chooser.setFiles(path);
  await page.locator(`#RadioGroup1 input[value="${NormsItem}"]:checked`).waitFor();
}

const messageText = (page) => page.textContent('#messageText');

async function scoreCase(page, c) {
  await startOver(page);
  if (c.normsPath) await loadNorms(page, c.normsPath);
  await enterCase(page, {
    scale: c.scale, scaleIndex: c.normsPath ? NormsItem : undefined, gender: c.gender, method: c.method,
    level: c.level, suppress: true, scores: c.scores,
  });
  if (c.group) await chooseItem(page, 'RadioGroup2', groupLabels(c.normsPath).indexOf(c.group.toLowerCase()));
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

// A conversion row of the browser build's core; its CSV has no quoted cells.
function conversion(c) {
  const args = [TableProgramPath, '--norms', c.normsPath, c.group, c.method ?? 'bayesian', String(c.level ?? 95)];
  const [header, ...lines] = execFileSync(process.execPath, args, { encoding: 'utf8' }).trim().split('\n');
  const names = header.split(',');
  const rows = lines.map((line) => Object.fromEntries(line.split(',').map((cell, i) => [names[i], cell])));
  const found = rows.filter((row) => row.subscale === c.subscale && row.raw === String(c.raw));
  if (found.length !== 1) return { failure: `${found.length} rows for that raw score` };
  return { row: { pr: found[0].pr, lower: found[0].lower, upper: found[0].upper } };
}

const conversions = withSamples('conversions').map((c) => {
  try {
    return { conversion: c.name, ...conversion(c) };
  } catch (error) {
    return { conversion: c.name, failure: error.message };
  }
});

const browser = await launchBrowser();
const reports = [];
try {
  const page = await openPage(browser.context);
  page.setDefaultTimeout(20000);
  for (const c of withSamples('reports')) {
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
writeFileSync(join(run, 'results', 'page.json'), JSON.stringify({ frontend: 'page', reports, conversions }, null, 1));
