// A game flown with a game controller in Chromium, through a page-side stand-in for the
// Gamepad API (navigator.getGamepads): A at the title starts the flight, the d-pad and
// the left stick past half steer and repeat while held, a stick inside its dead zone
// gives nothing, an unplugged pad lets go of what it held, B leaves the high-score
// screen; the game's tape replayed by the desktop's runner makes the same score table.
// Run by tests/e2e/browser_gamepad.sh:
//   node gamepad_test.js PAGE_DIR WORK_DIR BUILD_DIR
'use strict';

const fs = require('fs');
const path = require('path');
const {fail, sleep, serve, launch, openPage, until, storedScores, memoryFile, shot, runHeadless} =
  require('./harness');

const [pageDir, workDir, buildDir] = process.argv.slice(2);

// The stand-in: one pad of the standard layout, which the test presses through window.pad.
function standIn() {
  const pad = {id: 'Test Pad (standard layout)', index: 0, connected: true, mapping: 'standard',
               timestamp: 0, axes: [0, 0, 0, 0],
               buttons: Array.from({length: 17}, () => ({pressed: false, touched: false, value: 0}))};
  window.pad = pad;
  navigator.getGamepads = () => [pad.connected ? pad : null, null, null, null];
}
const button = {a: 0, b: 1, y: 3, up: 12, down: 13, left: 14, right: 15};

const press = (page, which, down) => page.evaluate((i, pressed) => {
  window.pad.buttons[i].pressed = pressed;
  window.pad.buttons[i].value = pressed ? 1 : 0;
}, which, down);
const stick = (page, axis, value) => page.evaluate((i, v) => { window.pad.axes[i] = v; }, axis, value);
const plugged = (page, connected) => page.evaluate((c) => { window.pad.connected = c; }, connected);
const strokes = async (page, name) => {
  const tape = Buffer.from(await memoryFile(page, 'trench.tape') || []).toString('latin1');
  return tape.split('\n').filter((line) => new RegExp(`^\\d+ (.* )?${name}( |$)`).test(line)).length;
};

async function hold(page, which, ms) {
  await press(page, which, true);
  await sleep(ms);
  await press(page, which, false);
}

(async () => {
  const server = await serve(pageDir, workDir);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await launch(workDir);
  try {
    const page = await openPage(browser, origin + '/', {prepare: (p) => p.evaluateOnNewDocument(standIn)});
    await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
    await until(page, 'the pad named on the page', () =>
      /A game controller plays: Test Pad/.test(document.getElementById('message').textContent), 10000);
    await sleep(300);
    await hold(page, button.a, 100);
    await until(page, 'flight frames after A', () => window.trenchPage.shown.digests.length > 20, 20000);

    await hold(page, button.left, 600);
    await sleep(200);
    const lefts = await strokes(page, 'left');
    if (lefts < 5) fail(`the d-pad held for 600 ms gave ${lefts} lefts`);
    await stick(page, 1, -0.3);  // inside the dead zone: nothing
    await sleep(400);
    if (await strokes(page, 'up') !== 0) fail('a stick inside its dead zone steered');
    await stick(page, 1, -0.8);
    await sleep(400);
    await stick(page, 1, 0);
    await sleep(200);
    const ups = await strokes(page, 'up');
    if (ups < 3) fail(`the stick pushed up for 400 ms gave ${ups} ups`);
    await press(page, button.right, true);
    await sleep(300);
    await plugged(page, false);
    await sleep(800);
    const rights = await strokes(page, 'right');
    if (rights < 1 || rights > 6) fail(`right held 300 ms, then the pad unplugged: ${rights} rights`);
    await press(page, button.right, false);
    await plugged(page, true);
    console.log(`pad: A started the flight; d-pad 600 ms: ${lefts} lefts; stick: ${ups} ups, none ` +
                `in the dead zone; right let go at the unplugging after ${rights}`);
    await shot(page, workDir, 'pad_flight');

    await until(page, 'the score table in IndexedDB', async () =>
      (await window.trenchPage.files.get('scores.txt')) !== null, 90000);
    await sleep(500);
    await hold(page, button.b, 100);
    await until(page, 'the tape to leave the high scores', async () =>
      /\besc\b/.test(new TextDecoder().decode(window.trenchPage.files.memory.get('trench.tape'))), 10000);
    await sleep(500);

    const tape = Buffer.from(await memoryFile(page, 'trench.tape')).toString('latin1');
    const scores = Buffer.from(await storedScores(page));
    fs.writeFileSync(path.join(workDir, 'pad.tape'), tape, 'latin1');
    const desktop = runHeadless(buildDir, workDir, 'pad-native', ['--tape', path.join(workDir, 'pad.tape')]);
    const native = fs.readFileSync(path.join(desktop.dir, 'scores.txt'));
    if (Buffer.compare(native, scores) !== 0) {
      fail(`the page's table ${JSON.stringify(scores.toString('latin1'))} is not the native replay's ` +
           JSON.stringify(native.toString('latin1')));
    }
    console.log(`pad: the pad-flown game's tape replayed natively (${desktop.end}) makes the same ` +
                `table, byte for byte:\n${native.toString('latin1').trim()}`);
    await page.close();
  } finally {
    await browser.close();
    server.close();
  }
})().catch((error) => fail(error.stack || String(error)));
