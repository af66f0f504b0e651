// The time one Compute takes in the page, over every scale, gender, method and
// level with each raw score typed into every field: prints the slowest cases.
import { launchBrowser, openPage } from '../tests/web/PageHarness.mjs';

const browser = await launchBrowser();
try {
  const page = await openPage(browser.context);
  const timings = await page.evaluate(() => {
    const ranges = [[0, 42, 3], [0, 21, 3], [0, 21, 2], [10, 50, 2], [0, 21, 2]];
    const rows = [];
    for (const [scale, [low, high, fields]] of ranges.entries()) {
      for (const gender of scale === 2 ? [0, 1] : [-1]) {
        for (const method of [0, 1, 2]) {
          for (const levelIndex of [0, 1]) {
            for (let raw = low; raw <= high; ++raw) {
              const texts = [String(raw), String(raw), fields === 3 ? String(raw) : ''];
              const entries = {
                scale, genderEnabled: scale === 2, gender, texts, captions: ['a', 'b', 'c'], levelIndex, method,
                listSummary: true, notesCaption: "User's Notes:", notesLines: [], resultsEmpty: true, decimalSeparator: 46,
              };
              const start = performance.now();
              Module.compute(entries);
              rows.push({ ms: performance.now() - start, scale, gender, method, levelIndex, raw });
            }
          }
        }
      }
    }
    return rows;
  });
  timings.sort((a, b) => b.ms - a.ms);
  const total = timings.reduce((sum, row) => sum + row.ms, 0);
  console.log(`${timings.length} computes, ${(total / 1000).toFixed(2)} s in all, median ${timings[timings.length >> 1].ms.toFixed(1)} ms`);
  for (const row of timings.slice(0, 5)) console.log(JSON.stringify(row));
} finally {
  await browser.close();
}
