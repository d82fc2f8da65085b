// Touch and keyboard that never fight the page, in Chromium: a word composed by the
// device keyboard's suggestions (T, Ti, Tia, then "Tia" committed) types its letters once;
// a finger slid from Left onto Right steers right; a drag over the play area scrolls
// nothing and a pinch cannot zoom it (touch-action none); notes never move the picture;
// full screen holds the picture and its buttons; at the keyboard, Shift+Tab reaches the
// page's buttons from the title and Esc gives the keys back, Tab reaches them once no line
// is being typed, Enter and Space press them and the game hears
// neither, and the canvas has a role and a live label. Run by
// tests/e2e/browser_touch_keys.sh, and for the keyboard alone in Firefox by
// browser_touch_keys_firefox.sh:
//   node touch_keys_test.js PAGE_DIR WORK_DIR [firefox]
'use strict';

const {fail, sleep, launch, launchFirefox, openPage, until, memoryFile, shot, runSteps} =
  require('./harness');

const [pageDir, workDir, browserName] = process.argv.slice(2);
const phone = {width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
               isLandscape: true};

const boxOf = (page, selector) => page.$eval(selector, (element) => {
  const r = element.getBoundingClientRect();
  return {x: r.x, y: r.y, width: r.width, height: r.height};
});
const centre = (box) => [box.x + box.width / 2, box.y + box.height / 2];
const tapeOf = async (page) => Buffer.from(await memoryFile(page, 'trench.tape') || []).toString('latin1');
// The characters a tape's strokes typed, in order.
const typedOn = (tape) => tape.split('\n').filter((line) => /^\d/.test(line))
  .map((line) => [...line.matchAll(/"([^"]*)"/g)].map((m) => m[1]).join('')).join('');
const count = (tape, name) => tape.split('\n').filter((line) => new RegExp(`^\\d+ (.* )?${name}( |$)`).test(line)).length;

async function byTouch(browser, origin) {
  const page = await openPage(browser, origin + '/', {viewport: phone});
  await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
  const picture = await boxOf(page, '#screen-box');

  // The device keyboard composes "Tia" through its suggestions, then commits it.
  const [fx, fy] = centre(await boxOf(page, '#touch-name'));
  await page.touchscreen.tap(fx, fy);
  await sleep(200);
  const client = await page.target().createCDPSession();
  for (const text of ['T', 'Ti', 'Tia']) {
    await client.send('Input.imeSetComposition', {text, selectionStart: text.length, selectionEnd: text.length});
    await sleep(80);
  }
  await client.send('Input.insertText', {text: 'Tia'});
  await sleep(300);
  const [ex, ey] = centre(await boxOf(page, '[data-code="Enter"]'));
  await page.touchscreen.tap(ex, ey);
  await until(page, 'flight frames', () => window.trenchPage.shown.digests.length > 20, 20000);
  const typed = typedOn(await tapeOf(page));
  if (typed !== 'Tia') fail(`the composed word reached the game as "${typed}"`);
  console.log('touch: a composed word (T, Ti, Tia) typed "Tia" once');

  // A finger slid from Left onto Right.
  const left = centre(await boxOf(page, '[data-code="ArrowLeft"]'));
  const right = centre(await boxOf(page, '[data-code="ArrowRight"]'));
  await page.touchscreen.touchStart(...left);
  await sleep(150);
  const leftsBefore = count(await tapeOf(page), 'left');
  await page.touchscreen.touchMove(...right);
  await sleep(500);
  await page.touchscreen.touchEnd();
  await sleep(200);
  const slid = await tapeOf(page);
  if (count(slid, 'right') < 3) fail(`a finger slid onto Right gave ${count(slid, 'right')} rights`);
  if (count(slid, 'left') > leftsBefore + 1) fail('the slid finger kept steering left');
  console.log(`touch: a finger slid from Left onto Right gave ${count(slid, 'right')} rights`);

  await page.$eval('#full-screen', (button) => button.scrollIntoView());
  await sleep(200);
  const [sx, sy] = centre(await boxOf(page, '#full-screen'));
  await page.touchscreen.tap(sx, sy);
  await until(page, 'full screen', () => document.fullscreenElement !== null, 5000);
  await sleep(500);
  const shown = await page.evaluate(() => {
    const inside = (selector) => {
      const r = document.querySelector(selector).getBoundingClientRect();
      return r.width > 40 && r.top >= 0 && r.bottom <= innerHeight && r.left >= 0 && r.right <= innerWidth;
    };
    return {element: document.fullscreenElement.className,
            buttons: ['[data-code="ArrowUp"]', '[data-code="ArrowLeft"]', '[data-code="Enter"]',
                      '[data-code="Escape"]', '#screen-box'].every(inside)};
  });
  if (shown.element !== 'stage' || !shown.buttons) fail('full screen: ' + JSON.stringify(shown));
  await shot(page, workDir, 'phone_full_screen');
  console.log('touch: full screen holds the picture and every button');
  await page.evaluate(() => document.exitFullscreen());
  await until(page, 'the end of full screen', () => document.fullscreenElement === null, 5000);
  await page.evaluate(() => window.scrollTo(0, 0));
  await sleep(300);
  // A drag over the picture and between the groups scrolls nothing; nothing can be pinched.
  const stage = await page.$eval('.stage', (s) => getComputedStyle(s).touchAction);
  if (stage !== 'none') fail('the play area\'s touch-action is ' + stage);
  for (const [x, y] of [centre(picture), [picture.x / 2, picture.y + picture.height - 5]]) {
    await page.touchscreen.touchStart(x, y);
    await page.touchscreen.touchMove(x, y - 200);
    await page.touchscreen.touchEnd();
  }
  await sleep(300);
  const scrolled = await page.evaluate(() => [window.scrollX, window.scrollY, visualViewport.scale]);
  if (scrolled[0] !== 0 || scrolled[1] !== 0 || scrolled[2] !== 1) fail('a drag moved the page: ' + scrolled);

  // Notes come and the picture stays where it is.
  await page.evaluate(() => { window.trenchPage.note('A first note.'); window.trenchPage.note('A second note.'); });
  await sleep(200);
  const after = await boxOf(page, '#screen-box');
  if (after.y !== picture.y || after.height !== picture.height) {
    fail(`two notes moved the picture from y ${picture.y} to ${after.y}`);
  }
  console.log(`touch: drags scroll nothing, touch-action none; two notes leave the picture at y ${after.y}`);

  await page.close();
}

async function byKeyboard(browser, origin) {
  const page = await openPage(browser, origin + '/');
  await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
  const role = await page.$eval('#screen', (c) => [c.getAttribute('role'), c.getAttribute('aria-label')]);
  if (role[0] !== 'img' || !/the title/.test(role[1])) fail('the canvas: ' + role);
  // At the title Tab is the name's, but Shift+Tab reaches the page's buttons, and Esc
  // there gives the keys back to the game without clearing the name.
  await page.keyboard.type('K', {delay: 60});
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  const backTab = await page.evaluate(() => document.activeElement.id);
  if (!/^(full-screen|open-settings|download-scores|download-tape)$/.test(backTab)) {
    fail('Shift+Tab at the title went to ' + (backTab || 'no control'));
  }
  await page.keyboard.press('Escape');
  if (await page.evaluate(() => document.activeElement.id !== 'screen-box')) fail('Esc kept the button focused');
  await page.keyboard.type('b', {delay: 60});
  await page.keyboard.press('Enter');
  await until(page, 'flight frames', () => window.trenchPage.shown.digests.length > 20, 20000);
  await until(page, 'the label of the flight', () =>
    /the flight/.test(document.getElementById('screen').getAttribute('aria-label')), 5000);
  const tabs = [];
  for (let i = 0; i < 3; ++i) {
    await page.keyboard.press('Tab');
    tabs.push(await page.evaluate(() => document.activeElement.id || document.activeElement.tagName));
  }
  if (!tabs.every((id) => ['full-screen', 'open-settings', 'download-scores', 'download-tape'].includes(id))) {
    fail('Tab in the flight went to ' + tabs);
  }
  while (await page.evaluate(() => document.activeElement.id) !== 'download-tape') await page.keyboard.press('Tab');
  const before = await tapeOf(page);
  await page.evaluate(() => {
    window.downloads = [];
    HTMLAnchorElement.prototype.click = function () { window.downloads.push(this.download); };
  });
  await page.keyboard.press('Enter');
  await page.keyboard.press(' ');
  await sleep(300);
  const downloads = await page.evaluate(() => window.downloads);
  if (downloads.length !== 2) fail('Enter and Space on the focused button downloaded ' + downloads);
  const tape = await tapeOf(page);
  if (typedOn(tape) !== 'Kb') fail(`the name typed around Shift+Tab and Esc reached the game as "${typedOn(tape)}"`);
  const strokesSince = tape.slice(before.length).split('\n').filter((line) => /^\d/.test(line));
  if (strokesSince.length > 0) fail('the game heard the keys of the button: ' + strokesSince);
  console.log(`keyboard: Shift+Tab at the title reaches ${backTab}, Esc gives the keys back; ` +
              `Tab in the flight reaches ${tabs.join(', ')}; Enter and Space press a button, unheard by ` +
              'the game; the canvas is an image labelled with what it shows');
  await page.close();
}

// (Puppeteer drives no touch screen in Firefox: the keyboard only there.)
runSteps(pageDir, workDir, browserName === 'firefox' ? [byKeyboard] : [byTouch, byKeyboard],
         {launcher: browserName === 'firefox' ? launchFirefox : launch});
