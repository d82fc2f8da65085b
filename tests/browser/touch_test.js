// The page on a phone: on a touch-emulated phone screen the page shows buttons for the
// game's keys, large enough to hit and clear of the picture, and a whole game is played
// by touch alone: the name typed through the device keyboard's text input, Enter, the
// arrows tapped and one held, Esc on the high-score screen. Its recorded tape replayed
// natively makes the same score table. Screenshots of the phone (both ways up) and of a
// desktop window for people to look at. Run by tests/e2e/browser_touch.sh:
//   node touch_test.js PAGE_DIR WORK_DIR BUILD_DIR
'use strict';

const fs = require('fs');
const path = require('path');
const {fail, sleep, openPage, until, storedScores, memoryFile, shot, runHeadless, runSteps} =
  require('./harness');

const [pageDir, workDir, buildDir] = process.argv.slice(2);
const slotMs = 1000 / 30;
const minimumHitPx = 44;  // the smallest target a fingertip hits reliably

const phone = {width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
               isLandscape: true};
const phoneUpright = {...phone, width: 390, height: 844, isLandscape: false};

const boxOf = (page, selector) => page.$eval(selector, (element) => {
  const r = element.getBoundingClientRect();
  return {x: r.x, y: r.y, width: r.width, height: r.height};
});
const centre = (box) => [box.x + box.width / 2, box.y + box.height / 2];
const overlaps = (a, b) => a.x < b.x + b.width && b.x < a.x + a.width &&
                           a.y < b.y + b.height && b.y < a.y + a.height;

// The buttons show, each one large enough, none over the picture.
async function checkLayout(page, label) {
  const shown = await page.evaluate(() => document.body.classList.contains('touch'));
  if (!shown) fail(`${label}: no touch controls on a touch screen`);
  const screen = await boxOf(page, '#screen-box');
  const selectors = ['[data-code="ArrowUp"]', '[data-code="ArrowDown"]', '[data-code="ArrowLeft"]',
                     '[data-code="ArrowRight"]', '[data-code="Enter"]', '[data-code="Escape"]', '#touch-name'];
  for (const selector of selectors) {
    const box = await boxOf(page, selector);
    if (box.width < minimumHitPx || box.height < minimumHitPx) {
      fail(`${label}: ${selector} is ${box.width} x ${box.height} px`);
    }
    if (overlaps(box, screen)) fail(`${label}: ${selector} covers the picture`);
  }
  const [up, down, left, right] = await Promise.all(selectors.slice(0, 4).map((s) => boxOf(page, s)));
  if (!(up.y < left.y && left.y < down.y && left.x < up.x && up.x < right.x && left.y === right.y)) {
    fail(`${label}: the arrows are not laid out as arrows: ${JSON.stringify({up, down, left, right})}`);
  }
  console.log(`${label}: picture ${Math.round(screen.width)} x ${Math.round(screen.height)} px, ` +
              `buttons at least ${minimumHitPx} px and clear of it`);
  return screen;
}

async function tap(page, selector) {
  const [x, y] = centre(await boxOf(page, selector));
  await page.touchscreen.tap(x, y);
}

async function wholeGameByTouch(browser, origin) {
  const page = await openPage(browser, origin + '/', {viewport: phone});
  await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
  const screen = await checkLayout(page, 'phone, landscape');
  if (screen.height < phone.height * 0.9) fail(`landscape: the picture is only ${screen.height} px tall`);
  await sleep(500);
  await shot(page, workDir, 'phone_title');

  // The name through the device keyboard: text input without key events.
  await tap(page, '#touch-name');
  for (const character of 'Tia') {
    await page.keyboard.sendCharacter(character);
    await sleep(60);
  }
  await tap(page, '[data-code="Enter"]');
  if (await page.evaluate(() => document.activeElement.id === 'touch-name')) {
    fail('the name field keeps the focus (and the device keyboard) after Enter');
  }
  await until(page, 'flight frames', () => window.trenchPage.shown.digests.length > 30, 20000);
  for (const arrow of ['ArrowLeft', 'ArrowUp', 'ArrowRight']) {
    await tap(page, `[data-code="${arrow}"]`);
    await sleep(300);
  }
  // Held for 0.7 s: one stroke, then the game's own repeat after 250 ms, one a frame.
  const [x, y] = centre(await boxOf(page, '[data-code="ArrowDown"]'));
  const held = Date.now();
  await page.touchscreen.touchStart(x, y);
  await sleep(700);
  await page.touchscreen.touchEnd();
  const heldMs = Date.now() - held;
  await shot(page, workDir, 'phone_flight');
  await until(page, 'the score table in IndexedDB', async () =>
    (await window.trenchPage.files.get('scores.txt')) !== null, 90000);
  await sleep(1000);
  await shot(page, workDir, 'phone_high_scores');
  await tap(page, '[data-code="Escape"]');
  await sleep(1000);

  const tape = Buffer.from(await memoryFile(page, 'trench.tape')).toString('latin1');
  const scores = Buffer.from(await storedScores(page));
  if (!/"Tia"|"T" "i" "a"|"T"[\s\S]*"i"[\s\S]*"a"/.test(tape)) fail('the name is not on the tape:\n' + tape);
  const downs = tape.split('\n').filter((line) => /^\d+ down$/.test(line)).length;
  if (downs < 5 || downs > 2 + (heldMs - 250) / slotMs) fail(`a button held for ${heldMs} ms gave ${downs} strokes`);
  console.log(`touch: the name typed, three taps, a button held for ${heldMs} ms gave ${downs} strokes`);
  await checkLayout(page, 'phone, landscape, after the game');
  const sound = await page.evaluate(() => window.trenchPage.audio.context && window.trenchPage.audio.context.state);
  console.log(`touch: the sound is ${sound}`);
  await page.close();

  fs.writeFileSync(path.join(workDir, 'touch.tape'), tape, 'latin1');
  const desktop = runHeadless(buildDir, workDir, 'touch-native', ['--tape', path.join(workDir, 'touch.tape')]);
  const native = fs.readFileSync(path.join(desktop.dir, 'scores.txt'));
  if (Buffer.compare(native, scores) !== 0) {
    fail(`the page's table ${JSON.stringify(scores.toString('latin1'))} is not the native replay's ` +
         JSON.stringify(native.toString('latin1')));
  }
  if (!/\r\nTia\r\n/.test(native.toString('latin1'))) fail('Tia is not in the table');
  console.log(`touch: the tape replayed natively (${desktop.end}) makes the same table, byte for byte`);
}

// The other ways up and a desktop window, for people to look at.
async function otherScreens(browser, origin) {
  let page = await openPage(browser, origin + '/', {viewport: phoneUpright});
  await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
  await checkLayout(page, 'phone, upright');
  await sleep(500);
  await shot(page, workDir, 'phone_upright');
  // The keyboard works beside the buttons.
  await page.keyboard.type('Jo', {delay: 60});
  await page.keyboard.press('Enter');
  await until(page, 'flight frames after keys', () => window.trenchPage.shown.digests.length > 30, 20000);
  console.log('phone, upright: the keyboard plays beside the buttons');
  await page.close();

  page = await openPage(browser, origin + '/', {viewport: {width: 1280, height: 900}});
  await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
  await sleep(500);
  const touch = await page.evaluate(() => document.body.classList.contains('touch'));
  if (touch) fail('a desktop without a touch screen shows the touch buttons');
  await shot(page, workDir, 'desktop');
  console.log('desktop: no touch buttons');
  // A button of the page gives its focus back: the game plays on, it is not paused.
  await page.keyboard.type('Kit', {delay: 60});
  await page.keyboard.press('Enter');
  await until(page, 'flight frames', () => window.trenchPage.shown.digests.length > 30, 20000);
  await page.click('#download-scores');
  const before = await page.evaluate(() => window.trenchPage.shown.digests.length);
  await sleep(1000);
  const after = await page.evaluate(() => window.trenchPage.shown.digests.length);
  if (after - before < 15) fail(`after a click on a button of the page the flight stopped (${before}, ${after})`);
  console.log(`desktop: after a click on a button the flight goes on (${after - before} frames in 1 s)`);
  await page.close();
}

runSteps(pageDir, workDir, [wholeGameByTouch, otherScreens]);
