// The game's page served by a score board (its /play/), in Debian's chromium, headless,
// driven by puppeteer-core. Run by tests/e2e/browser_board.sh, which started the board
// and checks afterwards what this leaves in WORK (the game's tape, and the page's line).
//   node board_test.js BOARD_URL WORK_DIR DELAY_FILE
// BOARD_URL is a slow proxy in front of the board, which holds what the page sends for
// the seconds DELAY_FILE says. A game played at the keyboard: at its game over the page
// finds the board, sends the tape, held 2 s on its way, and shows the rank it gives,
// while the high-score screen keeps the flight's pace; with sending turned off
// (remembered across a reload) the next game over sends nothing.
'use strict';

const fs = require('fs');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {findProgram} = require('./harness');

const [boardUrl, workDir, delayFile] = process.argv.slice(2);
const slotMs = 1000 / 30;

function fail(text) {
  console.error('FAIL: ' + text);
  process.exit(1);
}

function findChromium() {
  return findProgram(['chromium', 'chromium-browser']) || fail('no chromium on PATH');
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

// The pictures' intervals while the tape was on its way, against the flight's.
async function paceWhileSending(page) {
  const {times, lines} = await page.evaluate(() =>
    ({times: window.trenchPage.shown.frameTimes, lines: window.trenchPage.board.lines}));
  const start = lines.find((l) => l.text.startsWith('Sending')).time;
  const end = lines.find((l) => l.text.startsWith('Sent')).time;
  const intervals = (low, high) => {
    const within = times.filter((t) => t >= low && t <= high);
    return within.slice(1).map((t, i) => t - within[i]);
  };
  const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
  const late = (xs) => xs.filter((x) => x > 1.5 * slotMs).length / xs.length;
  const flight = intervals(0, start);
  const sending = intervals(start, end);
  console.log(`pace: flight ${flight.length} frames, median ${median(flight).toFixed(1)} ms, ` +
              `${(100 * late(flight)).toFixed(1)}% late; while sending (${((end - start) / 1000).toFixed(2)} s) ` +
              `${sending.length} pictures, median ${median(sending).toFixed(1)} ms, ` +
              `${(100 * late(sending)).toFixed(1)}% late`);
  if (end - start < 1500 || sending.length < 30) fail('the tape was on its way too briefly to tell');
  if (Math.abs(median(sending) - median(flight)) > 0.1 * slotMs) fail('the median interval changed while sending');
  if (late(sending) > late(flight) + 0.05) fail('more pictures came late while sending');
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
    await until(page, 'the flight', () => window.trenchPage.shown.digests.length > 30, 20000);
    fs.writeFileSync(delayFile, '2');
    await until(page, 'the rank', () =>
      /^Sent: rank \d+ on the board/.test(document.getElementById('board-status').textContent), 120000);
    fs.writeFileSync(delayFile, '0');
    const line = await boardLine(page);
    await paceWhileSending(page);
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
