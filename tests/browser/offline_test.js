// The page offline: after one visit the service worker keeps every file of the page, so
// with the network cut off (in the browser, and the server gone) a reload starts the
// game and a flight plays; a new build's service worker keeps its whole copy beside the
// old one, and at the next load takes over with its cache alone. Run by
// tests/e2e/browser_offline.sh:
//   node offline_test.js PAGE_DIR WORK_DIR
'use strict';

const fs = require('fs');
const path = require('path');
const {fail, serve, launch, openPage, until} = require('./harness');

const [pageDir, workDir] = process.argv.slice(2);
const builtName = /const build = '([0-9a-f]+)'/.exec(
  fs.readFileSync(path.join(pageDir, 'service_worker.js'), 'utf8'))[1];

const cacheNames = (page) => page.evaluate(() => caches.keys());

(async () => {
  const server = await serve(pageDir, workDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch(workDir);
  try {
    const page = await openPage(browser, origin + '/');
    await until(page, 'the service worker in charge', () => navigator.serviceWorker.controller !== null, 20000);
    const client = await page.target().createCDPSession();
    const {installabilityErrors} = await client.send('Page.getInstallabilityErrors');
    await client.detach();
    if (installabilityErrors.length > 0) fail('not installable: ' + JSON.stringify(installabilityErrors));
    console.log('install: chromium finds the page installable (manifest, icons, service worker)');
    const kept = await cacheNames(page);
    if (JSON.stringify(kept) !== JSON.stringify(['trench ' + builtName])) fail('the caches are ' + kept);

    await page.setOfflineMode(true);
    server.cutOff();
    await page.reload();
    await until(page, 'the game after an offline reload', () => window.trenchPage && window.trenchPage.frames.time > 0, 20000);
    await page.keyboard.type('Flo', {delay: 60});
    await page.keyboard.press('Enter');
    await until(page, 'flight frames offline', () => window.trenchPage.shown.digests.length > 30, 20000);
    console.log(`offline: a reload with the network cut off plays (cache "trench ${builtName}")`);

    // A new build: its service worker has another name; it waits, its copy whole, and
    // takes over with its cache alone at the next load.
    const newName = 'f'.repeat(builtName.length);
    server.rewrite = (name, bytes) => name === '/service_worker.js'
      ? Buffer.from(bytes.toString('utf8').replace(builtName, newName)) : bytes;
    server.offline = false;
    await page.setOfflineMode(false);
    await page.reload();
    await until(page, 'the new build waiting', async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return registration && registration.waiting !== null;
    }, 20000);
    // (A take-over the browser holds up past the page's wait leaves that load on the old
    // build, whole; the new build serves a later one.)
    for (let load = 1; ; ++load) {
      await page.reload();
      await until(page, 'a game', () => window.trenchPage && window.trenchPage.started, 20000);
      if (JSON.stringify(await cacheNames(page)) === JSON.stringify(['trench ' + newName])) break;
      if (load === 5) fail('the new build did not take over in 5 loads: ' + await cacheNames(page));
    }
    await until(page, 'the game of the new build', () => window.trenchPage && window.trenchPage.frames.time > 0, 20000);
    console.log('new build: its cache replaced the old one');
    await page.close();
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => fail(error.stack || String(error)));
