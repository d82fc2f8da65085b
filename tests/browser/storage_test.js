// The score table on any origin and without storage. Run by tests/e2e/browser_storage.sh:
//   node storage_test.js PAGE_DIR WORK_DIR BUILD_DIR
// Two tabs on plain http from a host name (no secure context, so no Web Locks) finish
// their games at once and both keep their scores. With site data blocked, and with the
// storage failing in mid-game, a whole game plays, its high-score screen shows the
// pictures the desktop shows for its tape, the table lives in memory, and the page says so.
'use strict';

const fs = require('fs');
const path = require('path');
const {fail, sleep, serve, launch, openPage, until, pageWords, memoryFile, runHeadless,
       frameDigests} = require('./harness');
const {twoTabsKeepBothScores, startFlight} = require('./two_tabs');

const [pageDir, workDir, buildDir] = process.argv.slice(2);
const host = 'trench.test';  // a host name that chromium maps to 127.0.0.1

const text = (bytes) => Buffer.from(bytes || []).toString('latin1');

// Two tabs on plain http from a host name, each in a window of its own so that both
// are in sight, each playing on while another window has the focus.
async function twoTabs(origin) {
  const browser = await launch(workDir, {extraArgs: [`--host-resolver-rules=MAP ${host} 127.0.0.1`]});
  try {
    const tabs = [];
    for (let i = 0; i < 3; ++i) tabs.push(await openPage(browser, origin + '/?pause-unfocused=no', {ownWindow: true}));
    await twoTabsKeepBothScores(tabs, origin);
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
