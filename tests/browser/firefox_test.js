// The page in Debian's firefox-esr, driven by puppeteer-core through WebDriver BiDi (as
// far as puppeteer-core 22 drives Firefox: no touch or network emulation there). Run by
// tests/e2e/browser_firefox.sh, which made the headless runner's frame dumps of the
// replay tape:
//   node firefox_test.js PAGE_DIR WORK_DIR
// A replayed tape shows the frame dumps picture for picture; a missing trench.wasm is
// said on the page; two tabs on plain http from a host name keep both their scores (the
// second one a window of its own, so that both are in sight); with site data blocked (all cookies refused) a whole game plays, the
// table in memory, and the page says so; after one visit the page reloads and plays with
// its server gone.
'use strict';

const fs = require('fs');
const path = require('path');
const {fail, sleep, serve, launchFirefox, until, pageWords, frameDigests} = require('./harness');
const {twoTabsKeepBothScores} = require('./two_tabs');

const [pageDir, workDir] = process.argv.slice(2);

async function open(browser, address) {
  const page = await browser.newPage();
  await page.setViewport({width: 800, height: 760});
  await page.goto(address);
  return page;
}

const gameReady = (page) => until(page, 'the game', () => window.trenchPage && window.trenchPage.frames.time > 0 &&
                                   window.trenchPage.ended === null, 20000);

async function replay(browser, origin) {
  const page = await open(browser, origin + '/?tape=/work/replay.tape');
  await until(page, 'the replay to end', () => window.trenchPage && window.trenchPage.ended !== null, 90000);
  const shown = await page.evaluate(() => window.trenchPage.shown.digests);
  const expected = frameDigests(path.join(workDir, 'frames'));
  if (JSON.stringify(shown) !== JSON.stringify(expected)) {
    fail(`Firefox showed ${shown.length} pictures, the headless runner ${expected.length}`);
  }
  console.log(`firefox: all ${expected.length} pictures of the replay equal the headless frame dumps`);
  await page.close();
}

async function missingCode(browser, origin, server) {
  server.hidden.add('/trench.wasm');
  const page = await open(browser, origin + '/');
  await until(page, 'the message of a missing trench.wasm', () =>
    /trench\.wasm could not be loaded: the server answered 404/.test(document.getElementById('fault').textContent), 20000);
  server.hidden.clear();
  console.log('firefox: a missing trench.wasm: "' + (await pageWords(page)).fault + '"');
  await page.close();
}

async function withoutStorage(origin) {
  const browser = await launchFirefox(workDir, {'network.cookie.cookieBehavior': 2});
  try {
    const page = await open(browser, origin + '/');
    await gameReady(page);
    await page.keyboard.type('Gus', {delay: 60});
    await page.keyboard.press('Enter');
    await until(page, 'the table in memory', () => window.trenchPage.files.memory.has('scores.txt'), 60000);
    await sleep(1000);
    await page.screenshot({path: path.join(workDir, 'firefox_high_scores.png')});
    const table = await page.evaluate(() => new TextDecoder().decode(window.trenchPage.files.memory.get('scores.txt')));
    const words = await pageWords(page);
    if (!/\r\nGus\r\n/.test(table) || !/your scores last until the page is closed/.test(words.message)) {
      fail('firefox with site data blocked: ' + JSON.stringify({table, words}));
    }
    console.log('firefox with site data blocked: a whole game, its score in the table in memory; the page says "' +
                words.message + '"');
    await page.close();
  } finally {
    await browser.close();
  }
}

async function twoTabs(port) {
  const host = 'trench.test';  // a name firefox takes for this machine
  const origin = `http://${host}:${port}`;
  const browser = await launchFirefox(workDir, {'network.dns.localDomains': host});
  try {
    // The holder first: a tab opened later would go to the window opened last.
    const holder = await open(browser, origin + '/');
    await until(holder, 'the page', () => window.trenchPage !== undefined, 20000);
    const first = await open(browser, origin + '/?pause-unfocused=no');
    const opened = browser.waitForTarget((t) => t.url().endsWith('#second'), {timeout: 20000});
    await first.evaluate((address) => { window.open(address, 'second', 'popup,width=800,height=700'); },
                        origin + '/?pause-unfocused=no#second');
    const second = await (await opened).page();
    await twoTabsKeepBothScores([first, second, holder], origin);
  } finally {
    await browser.close();
  }
}

async function offline(browser, origin, server) {
  const page = await open(browser, origin + '/');
  await gameReady(page);
  await until(page, 'the service worker in charge', () => navigator.serviceWorker.controller !== null, 20000);
  server.cutOff();
  await page.reload();
  await gameReady(page);
  await page.keyboard.type('Hal', {delay: 60});
  await page.keyboard.press('Enter');
  await until(page, 'flight frames offline', () => window.trenchPage.shown.digests.length > 30, 20000);
  console.log('firefox offline: with the server gone a reload plays');
  await page.close();
}

(async () => {
  const server = await serve(pageDir, workDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  // A firefox that puppeteer-core cannot drive (one too old for its WebDriver BiDi, say)
  // is no failure of the page: the test is skipped, saying why.
  const browser = await launchFirefox(workDir).catch((error) => {
    console.log('puppeteer-core cannot drive this firefox: ' + error.message);
    process.exit(77);
  });
  if (!browser) {
    console.log('no firefox-esr');
    process.exit(77);
  }
  try {
    await missingCode(browser, origin, server);  // before the service worker keeps the page
    await replay(browser, origin);
    await twoTabs(server.address().port);
    await withoutStorage(origin);
    await offline(browser, origin, server);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => fail(error.stack || String(error)));
