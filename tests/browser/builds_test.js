// The offline copy heals and never mixes two builds, in Chromium or Firefox:
// - poisoned: trench.wasm is served once as an error page, or once cut short, and after
//   that whole; the page starts the game (loading afresh once, if it got the bad file
//   itself), and with the server gone a reload plays from a copy that holds the good file;
// - mixed: with the page kept offline, the server alternates between two real builds
//   (build-web/page and build-web/page-other) at random moments while the page is
//   reloaded again and again; every load runs the game, on the files of one build (the
//   build its trench.js says it is, the build of the worker that serves it), and the new
//   build takes over as a whole;
// - reinstalled: the build in charge is deployed again while the other waits (the server
//   went to the other build and back) and that install fails: the copy in charge stays
//   whole, and with the server gone the page plays, on one build's files.
// Run by tests/e2e/browser_builds.sh and browser_builds_firefox.sh:
//   node builds_test.js chromium|firefox PAGE_DIR OTHER_PAGE_DIR WORK_DIR [RELOADS [PARTS]]
// PARTS: which of error-page, cut-short, mixed and reinstalled to run (comma-separated;
// default all).
'use strict';

const fs = require('fs');
const path = require('path');
const {fail, sleep, serve, launch, launchFirefox, until} = require('./harness');

const [browserName, pageDir, otherDir, workDir, reloadsText, partsText] = process.argv.slice(2);
const reloads = Number(reloadsText || 24);
const parts = (partsText || 'error-page,cut-short,mixed,reinstalled').split(',');
const buildOf = (dir) => /const build = '([0-9a-f]+)'/.exec(
  fs.readFileSync(path.join(dir, 'service_worker.js'), 'utf8'))[1];
const builds = {[buildOf(pageDir)]: false, [buildOf(otherDir)]: true};  // build -> the second one

async function start() {
  const browser = browserName === 'firefox' ? await launchFirefox(workDir) : await launch(workDir);
  if (!browser) {
    console.log('no firefox-esr');
    process.exit(77);
  }
  return browser;
}

async function open(browser, address) {
  const page = await browser.newPage();
  page.on('pageerror', (error) => fail('the page failed: ' + error.message));
  if (process.env.DEBUG_PAGE) page.on('console', (line) => console.log('page: ' + line.text()));
  await page.setViewport({width: 800, height: 760});
  await page.goto(address);
  return page;
}

// The game runs: its title is drawn and nothing is said over it.
const running = (page, what) => until(page, what, () => window.trenchPage && window.trenchPage.picture &&
                                      document.getElementById('fault').hidden, 20000);
const controlled = (page) => until(page, 'the service worker in charge',
                                   () => navigator.serviceWorker.controller !== null, 20000);

// What the loaded page runs: the build its worker serves, whether its trench.js is the
// second build's, and the caches it keeps.
const loaded = (page) => page.evaluate(async () => {
  const worker = navigator.serviceWorker.controller;
  const served = worker && await new Promise((resolve) => {
    navigator.serviceWorker.addEventListener('message', (event) => resolve(event.data.build), {once: true});
    worker.postMessage('build');
    setTimeout(() => resolve('no answer'), 2000);
  });
  // (A worker that does not say keeps one cache, named by its build.)
  const kept = await caches.keys();
  return {served: served !== 'no answer' || kept.length !== 1 ? served : kept[0].slice('trench '.length),
          second: window.Module.secondBuild === true, caches: kept};
});

async function poisoned(how, spoil) {
  const browser = await start();
  const server = await serve(pageDir, workDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  let spoiled = 0;
  server.rewrite = (name, bytes) => (name === '/trench.wasm' && spoiled++ === 0 ? spoil(bytes) : bytes);
  try {
    const page = await open(browser, origin + '/');
    await running(page, 'the game after a bad trench.wasm ' + how);
    await controlled(page);
    await until(page, 'a copy of every file', async () => (await caches.keys()).length === 1, 20000);
    server.cutOff();
    await page.reload();
    await running(page, 'the game offline after a bad trench.wasm ' + how);
    await page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 500)));
    await running(page, 'the game still offline');
    console.log(`poisoned (${how}): the game started, and offline too`);
    await page.close();
  } finally {
    await browser.close();
    server.close();
  }
}

async function mixed() {
  const browser = await start();
  const server = await serve(pageDir, workDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  let deploying = true;
  let deploys = 0;
  try {
    const page = await open(browser, origin + '/');
    await running(page, 'the first build');
    await controlled(page);
    // Deploys at random moments, 20 to 600 ms apart, from now on.
    (async () => {
      while (deploying) {
        await sleep(20 + Math.random() * 580);
        server.pageDir = server.pageDir === pageDir ? otherDir : pageDir;
        deploys += 1;
      }
    })();
    const seen = new Set();
    for (let i = 0; i < reloads; ++i) {
      await page.reload();
      await running(page, `the game after reload ${i + 1}`);
      const {served, second, caches} = await loaded(page);
      if (!(served in builds)) {
        // A worker that does not say its build, between two caches: what ran is judged
        // by the game running alone.
        if (served === 'no answer' && caches.length === 2) continue;
        fail(`reload ${i + 1}: the worker serves build ${served}`);
      }
      if (builds[served] !== second) {
        fail(`reload ${i + 1}: the worker of build ${served} ran the other build's trench.js`);
      }
      // Beside its own, a new build's whole copy may wait for the next load.
      if (!caches.includes('trench ' + served) || caches.length > 2) {
        fail(`reload ${i + 1}: the worker of build ${served} beside the caches ${caches}`);
      }
      seen.add(served);
      // Long enough, at times, for the page to ask for a new build and keep it whole.
      await sleep(300 + Math.random() * 2000);
    }
    if (seen.size !== 2) fail(`in ${reloads} reloads only build ${[...seen]} ran`);
    console.log(`mixed: ${reloads} reloads over ${deploys} deploys of two builds, each on one build's ` +
                'files, both builds taking over in turn');
    await page.close();
  } finally {
    deploying = false;
    await browser.close();
    server.close();
  }
}

// Waits until the registration has no install under way.
const settled = (page, what) => until(page, what, async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  return registration.installing === null;
}, 20000);
// Asks the server for the page's worker now: a build not kept yet installs.
const update = (page) => page.evaluate(async () => {
  await (await navigator.serviceWorker.getRegistration()).update().catch(() => {});
});

async function reinstalled() {
  const browser = await start();
  const server = await serve(pageDir, workDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  try {
    const page = await open(browser, origin + '/');
    await running(page, 'the first build');
    await controlled(page);
    // The other build, kept whole, waits for the page.
    server.pageDir = otherDir;
    await update(page);
    await settled(page, 'the other build installed');
    const waiting = await page.evaluate(async () =>
      (await navigator.serviceWorker.getRegistration()).waiting !== null);
    if (!waiting) fail('reinstalled: the other build does not wait for the page');
    server.pageDir = pageDir;
    // The first build again, its trench.wasm cut short: that install fails.
    server.rewrite = (name, bytes) =>
      (name === '/trench.wasm' ? bytes.subarray(0, bytes.length >> 1) : bytes);
    await update(page);
    await settled(page, 'the first build\'s second install over');
    server.cutOff();
    await page.reload();
    await running(page, 'the game offline');
    const {served, second} = await loaded(page);
    if (builds[served] !== second) {
      fail(`reinstalled: the worker of build ${served} ran the other build's trench.js`);
    }
    console.log(`reinstalled: offline, build ${served} plays whole after a failed install ` +
                'of the build in charge');
    await page.close();
  } finally {
    await browser.close();
    server.close();
  }
}

(async () => {
  if (parts.includes('error-page')) {
    await poisoned('as an error page', () => Buffer.from('<html><body>502 Bad Gateway</body></html>'));
  }
  if (parts.includes('cut-short')) await poisoned('cut short', (bytes) => bytes.subarray(0, bytes.length >> 1));
  if (parts.includes('mixed')) await mixed();
  if (parts.includes('reinstalled')) await reinstalled();
})().catch((error) => fail(error.stack || String(error)));
