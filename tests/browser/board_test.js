// The game's page served by a score board (its /play/), in Debian's chromium, headless,
// driven by puppeteer-core. Run by tests/e2e/browser_board.sh, which started the board
// and checks afterwards what this leaves in WORK (the game's tape, and the page's line).
//   node board_test.js BOARD_URL WORK_DIR
// A game played at the keyboard: at its game over the page finds the board, sends the
// tape and shows the rank it gives; with sending turned off (remembered across a
// reload) the next game over sends nothing.
'use strict';

const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');

const [boardUrl, workDir] = process.argv.slice(2);

function fail(text) {
  console.error('FAIL: ' + text);
  process.exit(1);
}

function findChromium() {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (error) {
        // not here
      }
    }
  }
  return fail('no chromium on PATH');
}

async function until(page, what, condition, timeoutMs) {
  try {
    await page.waitForFunction(condition, {timeout: timeoutMs, polling: 100});
  } catch (error) {
    const line = await page.evaluate(() => document.getElementById('board-status').textContent);
    fail(`waited in vain for ${what}; the board's line says "${line}"`);
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const boardLine = (page) => page.evaluate(() => document.getElementById('board-status').textContent);

async function entries() {
  const answer = await fetch(boardUrl + '/api/board?limit=100');
  return answer.json();
}

(async () => {
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: false,  // the arguments say how: --headless=new
    userDataDir: fs.mkdtempSync(path.join(workDir, 'chromium-')),
    args,
  });
  try {
    const page = await browser.newPage();
    page.on('pageerror', (error) => fail('the page failed: ' + error.message));
    await page.setViewport({width: 800, height: 900});
    await page.goto(boardUrl + '/play/');
    await until(page, 'the page', () => window.trenchPage && window.trenchPage.shown, 20000);
    await until(page, 'the board to be found', () => !document.getElementById('board').hidden, 20000);
    if (!await page.evaluate(() => document.getElementById('board-send').checked)) {
      fail('sending is off before the player chose');
    }
    await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
    await sleep(500);  // the title's picture scrolls in before the name is read
    await page.keyboard.type('Ann', {delay: 60});
    await page.keyboard.press('Enter');
    await until(page, 'the rank', () =>
      /^Sent: rank \d+ on the board/.test(document.getElementById('board-status').textContent), 120000);
    const line = await boardLine(page);
    console.log('page: ' + line);
    fs.writeFileSync(path.join(workDir, 'line.txt'), line + '\n');
    fs.writeFileSync(path.join(workDir, 'page.tape'), await page.evaluate(() =>
      new TextDecoder().decode(window.trenchPage.files.memory.get('trench.tape'))));
    await page.screenshot({path: path.join(workDir, 'board_sent.png')});
    if (process.env.TRENCH_BROWSER_SHOTS) fs.copyFileSync(path.join(workDir, 'board_sent.png'), path.join(process.env.TRENCH_BROWSER_SHOTS, 'board_sent.png'));

    // Sending off: remembered, and the next game over sends nothing.
    await page.click('#board-send');
    await page.reload();
    await until(page, 'the page again', () => window.trenchPage && window.trenchPage.shown, 20000);
    await until(page, 'the board to be found again', () => !document.getElementById('board').hidden, 20000);
    if (await page.evaluate(() => document.getElementById('board-send').checked)) {
      fail('sending was turned off, and is on again after a reload');
    }
    const before = (await entries()).length;
    await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
    await sleep(500);
    await page.keyboard.type('Bo', {delay: 60});
    await page.keyboard.press('Enter');
    await until(page, 'the game over unsent', () =>
      document.getElementById('board-status').textContent === 'This game was not sent: sending is off.',
      120000);
    if ((await entries()).length !== before) fail('a game was sent with sending off');
    console.log('page: with sending off (remembered across a reload), the game over sent nothing');
    await page.close();
  } finally {
    await browser.close();
  }
})().catch((error) => fail(error.stack || String(error)));
