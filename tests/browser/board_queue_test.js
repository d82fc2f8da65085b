// The page's tapes that wait while the board is down, and the board's own pages, in
// Debian's chromium, headless, driven by puppeteer-core; run by
// tests/e2e/browser_board_queue.sh, which gives the board's command line.
//   node board_queue_test.js WORK_DIR BOARD_COMMAND...
// The page is loaded from a board, the board stops, a game is played: its tape waits in
// IndexedDB and the line says so. The board starts again on the same port; at the next
// load the page sends the waiting tape first, and the board has the game. Then the
// board's pages in a reader's time zone (TZ, set by the caller): the periods' tabs, the
// player's page and the game's page, each time shown in that zone and readable with
// JavaScript off. Screenshots go to TRENCH_BROWSER_SHOTS when it is set.
'use strict';

const fs = require('fs');
const path = require('path');
const {spawn} = require('child_process');
const puppeteer = require('puppeteer-core');
const {findProgram} = require('./harness');

const [workDir, ...boardCommand] = process.argv.slice(2);
let board = null;

function fail(text) {
  console.error('FAIL: ' + text);
  if (board) board.kill('SIGKILL');
  process.exit(1);
}

function findChromium() {
  return findProgram(['chromium', 'chromium-browser']) || fail('no chromium on PATH');
}

// The board on `port` (0: the system's choice); resolves with the port it serves on.
function startBoard(port) {
  const args = boardCommand.slice(1).concat(['--listen', `127.0.0.1:${port}`]);
  board = spawn(boardCommand[0], args, {stdio: ['ignore', 'ignore', 'pipe']});
  return new Promise((resolve, reject) => {
    let log = '';
    board.stderr.on('data', (chunk) => {
      log += chunk;
      const found = /serving on http:\/\/127\.0\.0\.1:(\d+)\//.exec(log);
      if (found) resolve(Number(found[1]));
    });
    board.on('exit', (code) => reject(new Error(`the board ended (${code}): ${log}`)));
  });
}

function stopBoard() {
  return new Promise((resolve) => {
    board.removeAllListeners('exit');
    board.on('exit', resolve);
    board.kill('SIGTERM');
  });
}

async function until(page, what, condition, timeoutMs, ...args) {
  try {
    await page.waitForFunction(condition, {timeout: timeoutMs, polling: 100}, ...args);
  } catch (error) {
    const line = await page.evaluate(() => {
      const status = document.getElementById('board-status');
      return status ? status.textContent : document.body.innerText.slice(0, 200);
    });
    fail(`waited in vain for ${what}; the page says "${line}"`);
  }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const line = (page) => page.evaluate(() => document.getElementById('board-status').textContent);

async function shot(page, name) {
  const file = path.join(workDir, name);
  await page.screenshot({path: file, fullPage: true});
  if (process.env.TRENCH_BROWSER_SHOTS) fs.copyFileSync(file, path.join(process.env.TRENCH_BROWSER_SHOTS, name));
}

async function playAGame(page, name) {
  await until(page, 'the title', () => window.trenchPage.frames.time > 0, 20000);
  await sleep(500);  // the title's picture scrolls in before the name is read
  await page.keyboard.type(name, {delay: 60});
  await page.keyboard.press('Enter');
}

(async () => {
  const port = await startBoard(0);
  const root = `http://127.0.0.1:${port}`;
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
    await page.goto(root + '/play/');
    await until(page, 'the board to be found', () => !document.getElementById('board').hidden, 20000);

    // The board goes down; the game's tape waits.
    await stopBoard();
    await playAGame(page, 'Wait');
    await until(page, 'the tape kept', () =>
      /the tape waits in this browser/.test(document.getElementById('board-status').textContent), 120000);
    console.log('board down: ' + await line(page));
    await shot(page, 'queue_waiting.png');
    const waiting = await page.evaluate(() => window.trenchUnsent().all());
    if (waiting.length !== 1) fail(`${waiting.length} tapes wait, not 1`);

    // Back up on the same port: the next load sends it first.
    await startBoard(port);
    await page.reload();
    await until(page, 'the waiting tape sent', () =>
      /^A tape that waited: Sent: rank 1 on the board, Wait with \d+\.$/.test(
        document.getElementById('board-status').textContent), 60000);
    console.log('next load: ' + await line(page));
    await shot(page, 'queue_sent.png');
    if ((await page.evaluate(() => window.trenchUnsent().all())).length !== 0) fail('the sent tape still waits');
    const entries = await (await fetch(root + '/api/board')).json();
    if (entries.length !== 1 || entries[0].name !== 'Wait') fail('the board holds ' + JSON.stringify(entries));
    const game = entries[0];

    // The board's pages: each time in the reader's zone, as the clock of this browser says.
    const local = await page.evaluate((utc) => new Date(utc).toLocaleString(undefined,
      {dateStyle: 'medium', timeStyle: 'short'}), game.submitted);
    for (const [address, name, tab] of [['/?period=day', 'board_day.png', 'today'],
                                        ['/?period=week', 'board_week.png', 'this week'],
                                        ['/', 'board_all.png', 'all time'],
                                        ['/players/Wait', 'player.png', null],
                                        [`/games/${game.id}`, 'game.png', null]]) {
      await page.goto(root + address);
      await until(page, 'the times in the reader\'s zone on ' + address, (want) =>
        [...document.querySelectorAll('time')].every((t) => t.textContent === want), 10000, local);
      if (!(await page.evaluate(() => document.body.innerText)).includes('Wait')) fail(address + ' lacks the game');
      const current = await page.evaluate(() => {
        const chosen = document.querySelector('nav a[aria-current]');
        return chosen ? chosen.textContent : null;
      });
      if (current !== tab) fail(`${address} marks the tab ${current}, not ${tab}`);
      await shot(page, name);
    }
    console.log(`pages: the times shown as ${local} (${process.env.TZ}), the game ${game.submitted}`);

    // Without JavaScript: the same pages, times in UTC.
    await page.setJavaScriptEnabled(false);
    await page.goto(root + `/games/${game.id}`);
    const text = await page.evaluate(() => document.body.innerText);
    if (!text.includes(game.submitted.slice(0, 10) + ' ' + game.submitted.slice(11, 16) + ' UTC') ||
        !text.includes('download the tape')) {
      fail('the game page without JavaScript: ' + text.slice(0, 300));
    }
    await shot(page, 'game_no_script.png');
    await page.close();
  } finally {
    await browser.close();
    await stopBoard();
  }
  console.log('PASS');
})().catch((error) => fail(error.stack || String(error)));
