// Opens the built page from disk in the system's Chromium and drives it like
// a person would; runs the native varnel-score for the expected output.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { chromium } from 'playwright-core';

const Root = resolve(import.meta.dirname, '..', '..');
export const PagePath = resolve(process.env.VARNEL_WEB_PAGE ?? join(Root, 'build-web', 'bin', 'varnel.html'));
export const ScorePath = resolve(process.env.VARNEL_SCORE ?? join(Root, 'build', 'bin', 'varnel-score'));
export const PageUrl = pathToFileURL(PagePath).href;
// The browser build's conversion tables, printed by Node.js.
export const TableProgramPath = join(PagePath, '..', 'varnel-table-csv.js');

// Chromium as root needs --no-sandbox; the rest keep it off the network.
const ChromiumArgs = [
  '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

export const ScaleKeys = ['dass', 'dass21', 'hads', 'panas', 'sad'];
export const GenderKeys = ['female', 'male'];
export const MethodKeys = ['bayesian', 'classical', 'midp'];
export const Levels = [95, 90];

// bypassCSP lets a test see a request the page's own policy would have stopped.
export async function launchBrowser({ locale = 'en-US', viewport = { width: 900, height: 900 }, bypassCSP = false } = {}) {
  const profile = mkdtempSync(join(tmpdir(), 'varnel-web-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: ChromiumArgs,
    locale,
    viewport,
    acceptDownloads: true,
    bypassCSP,
  });
  return {
    context,
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

export async function openPage(context) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(PageUrl);
  await page.waitForSelector('body[data-ready]');
  page.errors = errors;
  return page;
}

export async function chooseItem(page, groupId, index) {
  await page.locator(`#${groupId} input[value="${index}"]`).check();
}

export const focusedId = (page) => page.evaluate(() => document.activeElement?.id ?? '');

export async function messageShown(page) {
  const box = page.locator('#messageBox');
  await box.waitFor({ state: 'visible' });
  return {
    title: await page.textContent('#messageTitle'),
    text: await page.textContent('#messageText'),
  };
}

// Closes the box and waits until the page has placed the focus after it.
export async function closeMessage(page) {
  await page.click('#messageOk');
  await page.locator('#messageBox').waitFor({ state: 'hidden' });
  await page.waitForSelector('body:not([data-message])', { state: 'attached' });
}

// Sets the worksheet's choices and types the scores key by key; a scale
// loaded from a norms file is chosen by its item index, its group by
// groupIndex.
export async function enterCase(page, c) {
  await chooseItem(page, 'RadioGroup1', c.scaleIndex ?? ScaleKeys.indexOf(c.scale));
  if (c.gender) await chooseItem(page, 'RadioGroup2', GenderKeys.indexOf(c.gender));
  if (c.groupIndex !== undefined) await chooseItem(page, 'RadioGroup2', c.groupIndex);
  await chooseItem(page, 'freq_vs_bayes', MethodKeys.indexOf(c.method ?? 'bayesian'));
  await chooseItem(page, 'Interval_reqd', Levels.indexOf(c.level ?? 95));
  await chooseItem(page, 'RadioGroup3', c.suppress ? 1 : 0);
  await page.fill('#memoComments', c.notes ?? '');
  for (const [i, score] of c.scores.entries()) {
    const field = page.locator(`#txtInput${i + 1}`);
    await field.fill('');
    if (score !== '') await field.pressSequentially(score);
  }
}

// Puts text into a field without key presses, as pasting does.
export async function pasteText(page, selector, text) {
  await page.locator(selector).evaluate((field, value) => { field.value = value; }, text);
}

// c.norms, a norms file's path, stands in for c.scale; c.group names its group.
export function nativeReport(c) {
  const scale = c.norms ? ['--norms', c.norms] : ['--scale', c.scale];
  const args = ['report', ...scale, '--scores', c.scores.join(','), '--method', c.method ?? 'bayesian',
    '--level', String(c.level ?? 95), c.suppress ? '--suppress' : '--list'];
  if (c.gender) args.push('--gender', c.gender);
  if (c.group) args.push('--group', c.group);
  if (c.notes) args.push('--notes', c.notes);
  return runScore(args);
}

export function nativeTable(scale, gender, method, level) {
  const args = ['table', '--scale', scale, '--method', method, '--level', String(level), '--format', 'csv'];
  if (gender) args.push('--gender', gender);
  return runScore(args).stdout;
}

function runScore(args) {
  const run = spawnSync(ScorePath, args, { encoding: 'utf8', env: { ...process.env, LC_ALL: 'C' } });
  if (run.error) throw run.error;
  return { status: run.status, stdout: run.stdout, stderr: run.stderr };
}
