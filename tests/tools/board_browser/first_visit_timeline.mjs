// The timeline of the static site's first visit, in a fresh Chromium profile against
// python3 -m http.server: every request and its end, each navigation, the console, and the moment
// the engine has answered (its name shows), in milliseconds from the start. For finding where the
// first visit's time goes; it checks nothing.
//   node tests/tools/board_browser/first_visit_timeline.mjs build-wasm/site
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
const site = path.resolve(process.argv[2] || 'build-wasm/site');
const port = 18000 + Math.floor(Math.random() * 1000);
const server = spawn('python3', ['-m', 'http.server', String(port), '--bind', '127.0.0.1'], { cwd: site, stdio: 'ignore' });
await new Promise((r) => setTimeout(r, 800));
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvin-first-visit-'));
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, userDataDir: profile,
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking', '--disable-dev-shm-usage'] });
const page = await browser.newPage();
const t0 = Date.now();
const log = (what) => console.log(String(Date.now() - t0).padStart(6), what);
page.on('request', (r) => log(`req  ${r.url().replace(/.*\//, '')}`));
page.on('requestfinished', (r) => log(`done ${r.url().replace(/.*\//, '')}`));
page.on('framenavigated', (f) => f === page.mainFrame() && log(`navigated ${f.url()}`));
page.on('console', (m) => log(`console ${m.text()}`));
await page.goto(`http://127.0.0.1:${port}/`, { waitUntil: 'load' });
log('load event');
const deadline = Date.now() + 30000;
while (Date.now() < deadline) {
  try {
    const ready = await page.evaluate(() => /Tarvin/.test(document.getElementById('engine-about')?.textContent || ''));
    if (ready) break;
  } catch (e) { /* navigating */ }
  await new Promise((r) => setTimeout(r, 20));
}
log('ready');
await browser.close();
server.kill();
fs.rmSync(profile, { recursive: true, force: true });
