// The score table on any origin and without storage. Run by tests/e2e/browser_storage.sh:
//   node storage_test.js PAGE_DIR WORK_DIR BUILD_DIR
// Two tabs on plain http from a host name (no secure context, so no Web Locks) finish
// their games at once and both keep their scores. With site data blocked, and with the
// storage failing in mid-game, a whole game plays, its high-score screen shows the
// pictures the desktop shows for its tape, the table lives in memory, and the page says so.
'use strict';

const fs = require('fs');
const path = require('path');
const {fail, sleep, serve, launch, openPage, until, pageWords, storedScores, memoryFile,
       runHeadless, frameDigests} = require('./harness');

const [pageDir, workDir, buildDir] = process.argv.slice(2);
const host = 'trench.test';  // a host name that chromium maps to 127.0.0.1
const flightFrames = 340;  // a flight that nobody steers lasts a little longer

const text = (bytes) => Buffer.from(bytes || []).toString('latin1');

async function startFlight(page, name) {
  await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
}

// Both tabs reach their game over while a third holds the table's lock, so that both
// wait for it and then rewrite the table one after the other.
async function twoTabs(origin) {
  const browser = await launch(workDir, {extraArgs: [`--host-resolver-rules=MAP ${host} 127.0.0.1`]});
  try {
    const tabs = [];
    // Side by side, each plays on while another window has the focus.
    for (let i = 0; i < 3; ++i) tabs.push(await openPage(browser, origin + '/?pause-unfocused=no', {ownWindow: true}));
    const secure = await tabs[0].evaluate(() => [window.isSecureContext, !!navigator.locks]);
    if (secure[0] !== false || secure[1] !== false) {
      fail(`${origin} is a secure context (${secure}): the test needs one that is not`);
    }
    await Promise.all([startFlight(tabs[0], 'Ann'), startFlight(tabs[1], 'Bo')]);
    await until(tabs[0], 'the end of the flight near', (frames) =>
      window.trenchPage.shown.digests.length >= frames, 30000, flightFrames - 15);
    const lock = await tabs[2].evaluate(() => {
      window.trenchPage.files.leaseMs = 10000;
      return window.trenchPage.files.lock('scores.txt', 1000);
    });
    if (!lock) fail('the third tab did not get the lock');
    // The game waits 2 s for a lock: both must be waiting well within that.
    const waiting = () => Promise.all(tabs.slice(0, 2).map((tab) =>
      tab.evaluate(() => window.trenchPage.files.waitingForLock)));
    const since = Date.now();
    let counts = await waiting();
    while (counts.some((n) => n === 0) && Date.now() - since < 4000) {
      await sleep(20);
      counts = await waiting();
    }
    const waited = counts.every((n) => n > 0);
    await tabs[2].evaluate((number) => window.trenchPage.files.unlock(number), lock);
    if (!waited) fail(`the two game overs did not wait for the lock together (${counts})`);
    console.log('two tabs: both game overs waited for the lock held by a third tab');
    await until(tabs[0], 'both scores in the table', async () => {
      const bytes = await window.trenchPage.files.get('scores.txt');
      const table = bytes ? new TextDecoder().decode(bytes) : '';
      return /\r\nAnn\r\n/.test(table) && /\r\nBo\r\n/.test(table);
    }, 20000);
    console.log(`two tabs on ${origin} (not a secure context): both scores are in the table:\n` +
                text(await storedScores(tabs[0])).trim().replace(/\r\n/g, ' | '));
    // A writer whose lock lapsed and was taken over writes nothing.
    const fenced = await tabs[2].evaluate(async () => {
      const files = window.trenchPage.files;
      files.leaseMs = 50;
      const lapsed = await files.lock('fence.txt', 1000);
      await new Promise((resolve) => setTimeout(resolve, 100));
      files.leaseMs = 1500;
      const taker = await files.lock('fence.txt', 1000);
      const late = await files.replace('fence.txt', new Uint8Array([1]), true);
      const stored = await files.get('fence.txt');
      files.unlock(lapsed);
      files.unlock(taker);
      return {late, stored};
    });
    if (fenced.late !== 1 || fenced.stored !== null) fail('a lapsed lock still wrote: ' + JSON.stringify(fenced));
    console.log('a writer whose lock lapsed and was taken over writes nothing');
    const words = await Promise.all(tabs.slice(0, 2).map((tab) => pageWords(tab)));
    if (words.some((w) => /could not|error/i.test(w.message))) fail('a tab says: ' + JSON.stringify(words));
  } finally {
    await browser.close();
  }
}

// A whole game with the table in memory: the flight, the high-score screen, Esc to the
// title; its pictures and its table are the desktop's for the tape it recorded.
async function playsInMemory(page, label, expectedNote) {
  await startFlight(page, 'Cy');
  await until(page, 'the table in memory', () => window.trenchPage.files.memory.has('scores.txt'), 60000);
  await sleep(1000);
  await page.keyboard.press('Escape');
  await until(page, 'the title after Esc', () => window.trenchPage.frames.time > 0, 5000);
  await sleep(500);
  const words = await pageWords(page);
  if (!expectedNote.test(words.message)) fail(`${label}: the page says "${words.message}"`);
  const tape = text(await memoryFile(page, 'trench.tape'));
  fs.writeFileSync(path.join(workDir, label + '.tape'), tape, 'latin1');
  const shown = await page.evaluate(() => window.trenchPage.shown.digests);
  const desktop = runHeadless(buildDir, workDir, label, [
    '--tape', path.join(workDir, label + '.tape'), '--frames', path.join(workDir, label + '-frames')]);
  const expected = frameDigests(path.join(workDir, label + '-frames'));
  if (JSON.stringify(shown) !== JSON.stringify(expected)) {
    fail(`${label}: the page showed ${shown.length} pictures, the desktop ${expected.length} for its tape`);
  }
  const table = text(await memoryFile(page, 'scores.txt'));
  const desktopTable = fs.readFileSync(path.join(desktop.dir, 'scores.txt'), 'latin1');
  if (table !== desktopTable || !/\r\nCy\r\n/.test(table)) {
    fail(`${label}: the table in memory is ${JSON.stringify(table)}, the desktop's ${JSON.stringify(desktopTable)}`);
  }
  console.log(`${label}: ${shown.length} pictures (flight and high-score screen with Cy's score) as ` +
              `the desktop's for the tape; the page says "${expectedNote.exec(words.message)[0]}"`);
}

// Chromium told to keep no site data: IndexedDB will not open.
async function siteDataBlocked(origin) {
  const browser = await launch(workDir, {
    preferences: {profile: {default_content_setting_values: {cookies: 2}}},
  });
  try {
    const page = await openPage(browser, origin + '/');
    await playsInMemory(page, 'blocked', /keeps no data for this page \(.*\): your scores last until the page is closed/);
  } finally {
    await browser.close();
  }
}

// The storage goes away in mid-game (the browser closed it): the table goes on in memory.
async function storageFails(origin) {
  const browser = await launch(workDir);
  try {
    const page = await openPage(browser, origin + '/');
    await until(page, 'the storage', () => window.trenchPage.files.db !== null, 10000);
    await page.evaluate(() => window.trenchPage.files.db.close());
    await playsInMemory(page, 'failing', /stopped keeping data for this page \(.*\): your scores last until the page is closed/);
  } finally {
    await browser.close();
  }
}

(async () => {
  const server = await serve(pageDir, workDir);
  const port = server.address().port;
  try {
    await twoTabs(`http://${host}:${port}`);
    await siteDataBlocked(`http://127.0.0.1:${port}`);
    await storageFails(`http://127.0.0.1:${port}`);
  } finally {
    server.close();
  }
})().catch((error) => fail(error.stack || String(error)));
