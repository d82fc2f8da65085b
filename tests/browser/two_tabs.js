// Two tabs of the page on one origin that is no secure context (so no Web Locks) finish
// their games together and both keep their scores: they reach their game over while a
// third tab holds the table's lock, so that both wait for it and then rewrite the table
// one after the other. And a writer whose lock lapsed and was taken over writes nothing.
// Shared by the chromium and the firefox tests.
'use strict';

const {fail, sleep, until, pageWords, storedScores} = require('./harness');

const flightFrames = 340;  // a flight that nobody steers lasts a little longer

const text = (bytes) => Buffer.from(bytes || []).toString('latin1');

async function startFlight(page, name) {
  await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
  await page.keyboard.type(name);
  await page.keyboard.press('Enter');
}

// `tabs`: two that play (each in sight) and one that holds the lock, on `origin`.
async function twoTabsKeepBothScores(tabs, origin) {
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
  if (!waited) {
    const states = await Promise.all(tabs.map((tab) => tab.evaluate(() =>
      [window.trenchPage.shown.digests.length, window.trenchPage.paused, document.hidden])));
    fail(`the two game overs did not wait for the lock together (${counts}; frames, paused, ` +
         `hidden: ${JSON.stringify(states)}; the table: ${text(await storedScores(tabs[2])).trim()})`);
  }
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
}

module.exports = {twoTabsKeepBothScores, startFlight};
