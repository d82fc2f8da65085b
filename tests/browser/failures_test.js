// Every failure before or around the game is said on the page, never a black picture
// alone; and tapes and settings of the page's address are read as the desktop reads
// them. Run by tests/e2e/browser_failures.sh:
//   node failures_test.js PAGE_DIR WORK_DIR BUILD_DIR
// WORK_DIR holds the tapes: nul.tape (a NUL byte), big.tape (over the limit), empty.tape,
// flight.tape (a flight-only tape).
'use strict';

const fs = require('fs');
const path = require('path');
const {fail, serve, openPage, until, pageWords, runHeadless, frameDigests, runSteps} =
  require('./harness');

const [pageDir, workDir, buildDir] = process.argv.slice(2);

// Waits until the page says `expected` (a RegExp) over the picture (or beside it).
async function says(page, what, expected, where = 'fault') {
  await until(page, what, (source, flags, at) => {
    const element = document.getElementById(at === 'fault' ? 'fault' : 'message');
    return !element.hidden && new RegExp(source, flags).test(element.textContent);
  }, 20000, expected.source, expected.flags, where);
  const words = await pageWords(page);
  console.log(`${what}: "${where === 'fault' ? words.fault : words.message}"`);
}

// The game's start fails in ways the page can tell.
async function startFailures(browser, origin, server) {
  server.hidden.add('/trench.wasm');
  let page = await openPage(browser, origin + '/', {waitForGame: false});
  await says(page, 'trench.wasm missing', /trench\.wasm could not be loaded: the server answered 404/);
  server.hidden.clear();
  await page.close();

  // A missing file of the page itself is said over the picture too (the server's answer,
  // not the offline copy's).
  for (const file of ['page.js', 'page_store.js']) {
    server.hidden.add('/' + file);
    page = await openPage(browser, origin + '/', {waitForGame: false,
                                                  prepare: (p) => p.setBypassServiceWorker(true)});
    await says(page, file + ' missing', new RegExp(`file ${file.replace('.', '\\.')} could not be loaded`));
    server.hidden.clear();
    await page.close();
  }

  page = await openPage(browser, origin + '/?tape=', {waitForGame: false});
  await says(page, 'an empty ?tape=', /\?tape= names no tape/);
  await page.close();

  // A flight alone is no game for a score board: the page sends it to none.
  page = await openPage(browser, origin + '/?flight-only&board=' + encodeURIComponent(origin));
  await until(page, 'the flight', () => window.trenchPage.shown.digests.length > 5, 20000);
  if (await page.evaluate(() => window.trenchPage.board !== null)) fail('?flight-only would send to the board');
  console.log('?flight-only: no board');
  await page.close();

  page = await openPage(browser, 'file://' + path.join(pageDir, 'index.html'), {waitForGame: false});
  await says(page, 'opened from file://', /opened as a file.*web server/);
  await page.close();

  // JavaScript off: the page's <noscript> shows, read through the accessibility tree.
  page = await browser.newPage();
  await page.setJavaScriptEnabled(false);
  await page.goto(origin + '/');
  const tree = JSON.stringify(await page.accessibility.snapshot());
  if (!/needs JavaScript/.test(tree)) fail('without JavaScript the page says nothing: ' + tree);
  console.log('no JavaScript: the page says the game needs it');
  await page.close();
}

// Tapes that cannot be fetched, and tapes the desktop refuses, with its own messages.
async function tapes(browser, origin, server) {
  server.broken.add('/work/unreachable.tape');
  let page = await openPage(browser, origin + '/?tape=/work/unreachable.tape', {waitForGame: false});
  await says(page, 'a tape the network fails', /cannot read the tape \/work\/unreachable\.tape: the browser could not fetch it/);
  await page.close();

  const elsewhere = await serve(workDir, workDir);
  const foreign = `http://localhost:${elsewhere.address().port}/nul.tape`;
  page = await openPage(browser, origin + '/?tape=' + encodeURIComponent(foreign), {waitForGame: false});
  await says(page, 'a tape on another server', /cannot read the tape .*localhost.*: the browser could not fetch it/);
  await page.close();
  elsewhere.close();

  page = await openPage(browser, origin + '/?tape=/work/missing.tape', {waitForGame: false});
  await says(page, 'a tape not on the server', /cannot read the tape \/work\/missing\.tape: the server answered 404/);
  await page.close();

  for (const name of ['nul.tape', 'big.tape']) {
    const desktop = runHeadless(buildDir, workDir, 'desktop-' + name, ['--tape', path.join(workDir, name)]);
    // The desktop says first where it plays (a line the page has no use for), then why.
    const message = desktop.stderr.trim().split('\n').pop().replace(/^trench-headless: /, '')
      .replace(path.join(workDir, name), '/work/' + name);
    if (!message) fail(`the desktop plays ${name}`);
    page = await openPage(browser, origin + '/?tape=/work/' + name, {waitForGame: false});
    await until(page, 'the refusal of ' + name, () => window.trenchPage && window.trenchPage.ended !== null, 30000);
    const words = await pageWords(page);
    if (!words.fault.includes('the tape cannot be replayed: ' + message)) {
      fail(`${name}: the desktop says "${message}", the page "${words.fault}"`);
    }
    console.log(`${name}: refused as on the desktop: "${message}"`);
    await page.close();
  }

  // An empty tape plays as on the desktop: nothing to type at the title, so the tape ends.
  const empty = runHeadless(buildDir, workDir, 'desktop-empty', ['--tape', path.join(workDir, 'empty.tape')]);
  page = await openPage(browser, origin + '/?tape=/work/empty.tape');
  await until(page, 'the end of the empty tape', () => window.trenchPage.ended !== null, 30000);
  const how = await page.evaluate(() => window.trenchPage.endedHow);
  if (how !== empty.end) fail(`an empty tape ends with ${how} in the page, ${empty.end} on the desktop`);
  await says(page, 'an empty tape', /The tape has ended/);
  await page.close();

  // ?flight-only plays a flight-only tape as --flight-only does, picture for picture.
  const flight = runHeadless(buildDir, workDir, 'desktop-flight', [
    '--flight-only', '--tape', path.join(workDir, 'flight.tape'), '--frames', path.join(workDir, 'flight-frames')]);
  page = await openPage(browser, origin + '/?flight-only&tape=/work/flight.tape');
  await until(page, 'the flight-only replay to end', () => window.trenchPage.ended !== null, 90000);
  const shown = await page.evaluate(() => [window.trenchPage.endedHow, window.trenchPage.shown.digests]);
  const expected = frameDigests(path.join(workDir, 'flight-frames'));
  if (shown[0] !== flight.end || JSON.stringify(shown[1]) !== JSON.stringify(expected)) {
    fail(`?flight-only: ${shown[1].length} pictures ending ${shown[0]}, the desktop ` +
         `${expected.length} ending ${flight.end}`);
  }
  console.log(`?flight-only: the flight-only tape's ${expected.length} pictures as on the desktop, ending ${flight.end}`);
  await page.close();
}

// A setting with a line break is refused whole (it would have made F1 the Enter key),
// and every refused setting is shown.
async function settings(browser, origin) {
  const page = await openPage(browser, origin + '/?steer-left=A%0Akey-enter%3DF1&warp=9');
  await says(page, 'a setting with a line break', /\?steer-left: a setting holds no line break/, 'message');
  await says(page, 'an unknown setting', /\?warp: no setting is called "warp"/, 'message');
  await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
  await page.keyboard.type('Di', {delay: 60});
  await page.keyboard.press('Enter');
  await until(page, 'flight frames after Enter', () => window.trenchPage.shown.digests.length > 30, 20000);
  console.log('settings: the line break did not rebind Enter');
  await page.close();
}

// Without sound the game plays on, and the page says why.
async function sound(browser, origin) {
  const cases = [
    {what: 'new AudioContext() throws', words: /could not make sound \(no sound device\)/,
     prepare: () => {
       window.AudioContext = function () { throw new DOMException('no sound device', 'NotSupportedError'); };
     }},
    // A browser that keeps the sound suspended and refuses to resume it.
    {what: 'resume() refused', words: /has not let the sound start \(not allowed here\)/,
     prepare: () => {
       Object.defineProperty(BaseAudioContext.prototype, 'state', {get: () => 'suspended'});
       AudioContext.prototype.resume = () => Promise.reject(new DOMException('not allowed here', 'NotAllowedError'));
     }},
  ];
  for (const c of cases) {
    const page = await openPage(browser, origin + '/', {prepare: (p) => p.evaluateOnNewDocument(c.prepare)});
    await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
    await page.keyboard.type('Eve', {delay: 60});
    await page.keyboard.press('Enter');
    await until(page, 'flight frames', () => window.trenchPage.shown.digests.length > 30, 20000);
    await says(page, c.what, c.words, 'message');
    await page.close();
  }
}

runSteps(pageDir, workDir, [startFailures, tapes, settings, sound]);
