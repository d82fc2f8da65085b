// The game's page in Debian's chromium, headless, driven by puppeteer-core (node 18 and
// later). Run by tests/e2e/browser.sh, which made the headless runner's frame dumps of
// the replay tape; it leaves in WORK what the shell checks after it (the cycle's tape and
// its score table as IndexedDB held them).
//   node browser_test.js PAGE_DIR WORK_DIR
// Checks, in order: a tape replayed in the page shows the same pictures as the frame
// dumps, at 30 frames a second, and with reduced flashing those dumped with it; a whole
// cycle played with key events keeps its score table in IndexedDB across a reload, a
// held key repeats, and sound starts with the first key; the page plays on where the
// browser has no Web Audio, and F11 shows it full screen; a binding in the address
// works; key presses never make a frame late; and the page left pauses the game.
'use strict';

const fs = require('fs');
const path = require('path');
const {fail, sleep, digest, openPage: open, until, storedScores, shot: shotIn, frameDigests, runSteps} =
  require('./harness');

const [pageDir, workDir] = process.argv.slice(2);
const slotMs = 1000 / 30;
const allowedDeviationMs = 2;
// Timers later than this at the 99th percentile: a busy machine (a quiet one keeps them
// within a couple of milliseconds).
const busyTimersMs = 4;

const openPage = (browser, address, prepare) => open(browser, address, {prepare});
const shot = (page, name) => shotIn(page, workDir, name);

// Beside the game, how this browser on this machine gives out its turns: every animation
// frame's time, and, in a worker of its own (so that the game's own work does not count),
// how late each of a chain of 10 ms timers fired.
function recordTurns() {
  window.animationFrames = [];
  const frame = (time) => {
    window.animationFrames.push(time);
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  const timers = `const late = [];
    let due = performance.now() + 10;
    const timer = () => {
      const now = performance.now();
      late.push(now - due);
      due = now + 10;
      setTimeout(timer, 10);
    };
    setTimeout(timer, 10);
    onmessage = () => postMessage(late);`;
  window.timerWorker = new Worker(URL.createObjectURL(new Blob([timers])));
}

// The 99th percentile of the values.
function p99Of(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.ceil(sorted.length * 0.99) - 1)];
}

// The replay tape's pictures against the frame dumps, and their pacing: off by at most
// 2 ms at the 99th percentile. The game's wait for a frame's slot is a timer: where this
// machine's timers come later than that (a busy machine), a frame may take the next
// animation frame, and the pacing is judged to within one.
async function replayedPictures(browser, origin) {
  const page = await openPage(browser, origin + '/?tape=/work/replay.tape',
                              (p) => p.evaluateOnNewDocument(recordTurns));
  await until(page, 'the replay to end', () => window.trenchPage.ended !== null, 90000);
  const shown = await page.evaluate(() => window.trenchPage.shown);
  const frames = await page.evaluate(() => window.animationFrames);
  const timerLateness = await page.evaluate(() => new Promise((resolve) => {
    window.timerWorker.onmessage = (message) => resolve(message.data);
    window.timerWorker.postMessage(0);
  }));
  await page.close();
  const dumps = fs.readdirSync(path.join(workDir, 'frames')).sort();
  if (shown.digests.length !== dumps.length) {
    fail(`the page showed ${shown.digests.length} frames, the headless runner ${dumps.length}`);
  }
  dumps.forEach((name, i) => {
    const expected = digest(fs.readFileSync(path.join(workDir, 'frames', name)));
    if (shown.digests[i] !== expected) fail(`frame ${i} differs from ${name}`);
  });
  console.log(`replay: all ${dumps.length} pictures equal the headless frame dumps`);

  const deviations = [];
  for (let i = 1; i < shown.frameTimes.length; ++i) {
    deviations.push(Math.abs(shown.frameTimes[i] - shown.frameTimes[i - 1] - slotMs));
  }
  deviations.sort((a, b) => a - b);
  const p99 = p99Of(deviations);
  const worst = deviations[deviations.length - 1];
  const off = deviations.filter((d) => d > allowedDeviationMs).length;
  const intervals = frames.slice(1).map((time, i) => time - frames[i]).sort((a, b) => a - b);
  const animationFrameMs = intervals.length ? intervals[intervals.length >> 1] : 0;
  const timersLate = timerLateness.length ? p99Of(timerLateness) : 0;
  const allowed = allowedDeviationMs + (timersLate > busyTimersMs ? animationFrameMs : 0);
  console.log(`pacing: ${deviations.length} frame intervals, ${off} off by more than ${allowedDeviationMs} ms, ` +
              `99th percentile ${p99.toFixed(2)} ms ` +
              `from ${slotMs.toFixed(1)} ms (worst ${worst.toFixed(2)} ms); the machine's timers came ` +
              `${timersLate.toFixed(2)} ms late at the 99th percentile, so ${allowed.toFixed(2)} ms is allowed`);
  if (p99 > allowed) fail(`frame intervals stray ${p99.toFixed(2)} ms at the 99th percentile`);
}

// With reduced flashing the page shows what trench-headless --reduce-flashing dumps, and
// not what it dumps without (the trench's light blue drawn blue).
async function steadyPictures(browser, origin) {
  const page = await openPage(browser, origin + '/?reduce-flashing=yes&tape=/work/replay.tape');
  await until(page, 'the replay to end', () => window.trenchPage.ended !== null, 90000);
  const shown = await page.evaluate(() => window.trenchPage.shown.digests);
  await page.close();
  const expected = frameDigests(path.join(workDir, 'frames-steady'));
  const asDrawn = frameDigests(path.join(workDir, 'frames'));
  const first = shown.findIndex((d, i) => d !== expected[i]);
  if (shown.length !== expected.length || first >= 0) {
    fail(`with reduced flashing the page showed ${shown.length} frames, frame ${first} unlike the ` +
         `${expected.length} of the headless runner's`);
  }
  const steadied = expected.filter((d, i) => d !== asDrawn[i]).length;
  if (steadied === 0) fail('reduced flashing changed no frame of the replay');
  console.log(`reduced flashing: all ${shown.length} pictures equal the headless runner's, ` +
              `${steadied} of them unlike the frames as drawn`);
}

// A whole cycle at the keyboard: name, flight, high-score screen, back to the title.
async function playedCycle(browser, origin) {
  const page = await openPage(browser, origin + '/');
  await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
  await sleep(500);
  if (await page.evaluate(() => window.trenchPage.audio.context !== null)) {
    fail('the sound started before any key');
  }
  await shot(page, 'title');
  await page.keyboard.type('Ann', {delay: 60});
  const sound = await page.evaluate(() => {
    const context = window.trenchPage.audio.context;
    return context ? context.state : 'none';
  });
  if (sound !== 'running') fail(`after the first key the sound is ${sound}, not running`);
  console.log('sound: started by the first key');
  await page.keyboard.press('Enter');
  await sleep(2500);
  for (const key of ['ArrowLeft', 'ArrowUp', 'ArrowRight']) {
    await page.keyboard.press(key);
    await sleep(300);
  }
  // Held for 0.7 s: one press, and the game's own repeat after 250 ms at 30 a second.
  const held = Date.now();
  await page.keyboard.down('ArrowDown');
  await sleep(700);
  await page.keyboard.up('ArrowDown');
  const heldMs = Date.now() - held;
  await shot(page, 'flight');
  // The table is committed at game over, before the high-score screen shows.
  await until(page, 'the score table in IndexedDB', async () =>
    (await window.trenchPage.files.get('scores.txt')) !== null, 90000);
  await sleep(1000);
  await shot(page, 'high_scores');
  await page.keyboard.press('Escape');
  await sleep(1000);
  const notes = await page.evaluate(() => window.trenchPage.audio.notes);
  if (notes === 0) fail('no wall tone was scheduled');
  console.log(`sound: ${notes} notes scheduled on the audio clock`);
  const tape = await page.evaluate(() =>
    new TextDecoder().decode(window.trenchPage.files.memory.get('trench.tape')));
  const scores = await storedScores(page);
  fs.writeFileSync(path.join(workDir, 'cycle.tape'), tape);
  const downs = tape.split('\n').filter((line) => /^\d+ down$/.test(line)).length;
  // At most one stroke a frame, and none before the delay.
  if (downs < 5 || downs > 2 + (heldMs - 250) / slotMs) {
    fail(`a key held for ${heldMs} ms gave ${downs} strokes`);
  }
  console.log(`keys: a key held for ${heldMs} ms gave ${downs} strokes`);
  fs.writeFileSync(path.join(workDir, 'stored_scores.txt'), Buffer.from(scores));

  await page.reload();
  await page.waitForFunction(() => window.trenchPage && window.trenchPage.files.db, {timeout: 20000});
  const reloaded = await storedScores(page);
  if (!reloaded || Buffer.compare(Buffer.from(reloaded), Buffer.from(scores)) !== 0) {
    fail('the score table did not survive a reload');
  }
  console.log('scores: the table in IndexedDB survived a reload');
  await page.close();
}

// Without Web Audio the page says so and the game plays on.
async function withoutAudio(browser, origin) {
  const page = await openPage(browser, origin + '/', (p) => p.evaluateOnNewDocument(() => {
    delete window.AudioContext;
    delete window.webkitAudioContext;
  }));
  await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
  await page.keyboard.type('Bo', {delay: 60});
  await page.keyboard.press('Enter');
  await until(page, 'flight frames', () => window.trenchPage.shown.digests.length > 30, 20000);
  const state = await page.evaluate(() => ({
    message: document.getElementById('message').textContent,
    context: window.trenchPage.audio.context,
  }));
  if (state.context !== null || !/without sound/.test(state.message)) {
    fail('without Web Audio: ' + JSON.stringify(state));
  }
  console.log('no audio: the page says so, and the flight goes on');

  await page.keyboard.press('F11');
  await until(page, 'full screen', () => document.fullscreenElement !== null, 5000);
  await sleep(300);
  const [width, height] = await page.evaluate(() =>
    [document.getElementById('screen').width, document.getElementById('screen').height]);
  if (width !== 800 || height !== 760) fail(`full screen, the canvas is ${width} x ${height}`);
  await page.keyboard.press('F11');
  await until(page, 'the end of full screen', () => document.fullscreenElement === null, 5000);
  console.log('full screen: on and off with F11, the canvas as large as the screen');
  await page.close();
}

// Key presses at random moments of a flight never make a picture late: every frame after
// a press still goes out one slot after the one before it.
async function pressesOnTime(browser, origin) {
  const page = await openPage(browser, origin + '/');
  await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
  await page.keyboard.type('Di', {delay: 60});
  await page.keyboard.press('Enter');
  await until(page, 'flight frames', () => window.trenchPage.shown.digests.length > 30, 20000);
  await page.evaluate(() => {
    window.pressTimes = [];
    window.addEventListener('keydown', (event) => window.pressTimes.push(event.timeStamp));
  });
  const presses = 40;
  for (let i = 0; i < presses; ++i) {
    await sleep(150 + Math.random() * 250);
    await page.keyboard.press(i % 2 === 0 ? 'ArrowLeft' : 'ArrowRight');
  }
  await sleep(200);
  const {pressTimes, frameTimes} = await page.evaluate(
    () => ({pressTimes: window.pressTimes, frameTimes: window.trenchPage.shown.frameTimes}));
  await page.close();
  // The two frames after a press: each a slot after the one before, within a refresh.
  // A busy machine makes a frame late now and then whatever the keys do: the frames
  // away from the presses say how often, and the presses may not make it more often.
  const lateMs = slotMs + 8;
  const isLate = (i) => frameTimes[i] - frameTimes[i - 1] > lateMs;
  const afterPress = new Set();
  const start = frameTimes.findIndex((frame) => frame > pressTimes[0]);
  for (const time of pressTimes) {
    const next = frameTimes.findIndex((frame) => frame > time);
    if (next < 1 || next + 1 >= frameTimes.length) continue;  // the flight had ended
    afterPress.add(next).add(next + 1);
  }
  let lateAfter = 0;
  let lateElsewhere = 0;
  let elsewhere = 0;
  for (let i = Math.max(start, 1); i < frameTimes.length; ++i) {
    if (afterPress.has(i)) lateAfter += isLate(i) ? 1 : 0;
    else [elsewhere, lateElsewhere] = [elsewhere + 1, lateElsewhere + (isLate(i) ? 1 : 0)];
  }
  const seen = afterPress.size / 2;
  const allowed = elsewhere > 0 ? Math.ceil((2 * afterPress.size * lateElsewhere) / elsewhere) : 0;
  console.log(`presses: ${lateAfter} of the ${afterPress.size} frames after ${seen} key presses ` +
              `came late, ${lateElsewhere} of the ${elsewhere} others`);
  if (seen < presses / 2) fail(`only ${seen} of ${presses} presses came during the flight`);
  if (lateAfter > allowed) fail(`key presses made ${lateAfter} frames late`);
}

// The page left (its window's focus lost) pauses the flight under a note over the canvas;
// back, the flight goes on.
async function pausedWhenLeft(browser, origin) {
  const page = await openPage(browser, origin + '/');
  await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
  await page.keyboard.type('Ed', {delay: 60});
  await page.keyboard.press('Enter');
  await until(page, 'flight frames', () => window.trenchPage.shown.digests.length > 30, 20000);
  const frames = () => page.evaluate(() => window.trenchPage.shown.digests.length);
  const noteShown = () => page.evaluate(() => !document.getElementById('paused').hidden);
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
  await until(page, 'the pause', () => window.trenchPage.paused, 5000);
  const held = await frames();
  await sleep(500);
  if (await frames() > held + 1) fail(`paused, the page still showed ${(await frames()) - held} frames`);
  if (!(await noteShown())) fail('paused, the page shows no note');
  await page.evaluate(() => window.dispatchEvent(new FocusEvent('focus')));
  await until(page, 'frames after the pause', (n) => window.trenchPage.shown.digests.length > n + 10,
              5000, held);
  if (await noteShown()) fail('the note stayed after the pause');
  console.log('pause: the page left holds the flight under a note, and it goes on when back');
  await page.close();
}

// A binding in the page's address, as in the settings file: Enter rebound to F1.
async function reboundKeys(browser, origin) {
  const page = await openPage(browser, origin + '/?key-enter=F1');
  await until(page, 'the title', () => window.trenchPage.frames.time > 0, 10000);
  await page.keyboard.type('Cy', {delay: 60});
  await page.keyboard.press('Enter');
  await sleep(1500);
  const frames = await page.evaluate(() => window.trenchPage.shown.digests.length);
  if (frames !== 0) fail(`Enter was rebound to F1 and still started a flight (${frames} frames)`);
  await page.keyboard.press('F1');
  await until(page, 'flight frames after F1', () => window.trenchPage.shown.digests.length > 30, 20000);
  console.log('rebinding: ?key-enter=F1 starts the flight with F1, not Enter');
  await page.close();
}

runSteps(pageDir, workDir, [replayedPictures, steadyPictures, playedCycle, withoutAudio, reboundKeys, pressesOnTime, pausedWhenLeft]);
