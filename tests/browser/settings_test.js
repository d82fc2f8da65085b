// The page's settings panel in Chromium: opened and filled in with the keyboard alone
// (and, on a phone, by touch), it shows the game's settings as the game has them,
// refuses a line the desktop refuses with the desktop's own message, and keeps the lines
// (a line of keys keeps the controller's inputs, as the settings file's does)
// it saves in the browser: the game starts again with them (W steers up, the volume
// scales the output's level, reduced flashing); the mute key at the title silences it,
// types nothing and is remembered; the game flown with reduced flashing replays to the
// same table without it. Run by tests/e2e/browser_settings.sh:
//   node settings_test.js PAGE_DIR WORK_DIR BUILD_DIR
'use strict';

const fs = require('fs');
const path = require('path');
const {execFileSync} = require('child_process');
const {fail, sleep, openPage, until, memoryFile, shot, storedScores, runHeadless, runSteps} =
  require('./harness');

const [pageDir, workDir, buildDir] = process.argv.slice(2);
const phone = {width: 844, height: 390, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
               isLandscape: true};

// What the desktop says of a settings file's line, after the file's name and line.
function desktopSays(line) {
  const home = fs.mkdtempSync(path.join(workDir, 'config-'));
  fs.mkdirSync(path.join(home, 'trench'));
  fs.writeFileSync(path.join(home, 'trench', 'trench.conf'), line + '\n');
  let said = '';
  try {
    execFileSync(path.join(buildDir, 'trench-replay'), [path.join(workDir, 'none.tape')],
                 {env: {...process.env, XDG_CONFIG_HOME: home}, stdio: ['ignore', 'pipe', 'pipe']});
  } catch (error) {
    said = error.stderr.toString();
  }
  const found = / line 1: (.*)/.exec(said);
  if (!found) fail('the desktop said nothing of ' + line + ': ' + said);
  return found[1];
}

const ready = (page) => until(page, 'the game and its settings', () => window.trenchPage &&
                              window.trenchPage.checkSetting && window.trenchPage.frames.time > 0, 20000);
const value = (page, name) => page.$eval(`#settings-form [name="${name}"]`, (input) =>
  (input.type === 'checkbox' ? input.checked : input.value));
const focusedName = (page) => page.evaluate(() => document.activeElement.name || document.activeElement.id);

async function byKeyboard(browser, origin) {
  const page = await openPage(browser, origin + '/');
  await ready(page);
  const fullGain = await page.evaluate(() => window.trenchPage.audio.gain);
  await page.focus('#open-settings');
  await page.keyboard.press('Enter');
  await until(page, 'the panel open', () => document.getElementById('settings-panel').open, 5000);
  const shownUp = await value(page, 'steer-up');
  if (shownUp !== 'Up, Keypad 8, Pad Up, Stick Up' || await value(page, 'volume') !== '100' ||
      await value(page, 'reduce-flashing') !== false || await value(page, 'pause-unfocused') !== true) {
    fail('the panel does not show the game\'s settings: steer-up ' + shownUp);
  }
  // Tab goes from field to field, and the game hears none of it.
  await page.focus('#settings-form [name="steer-up"]');
  await page.keyboard.press('Tab');
  if (await focusedName(page) !== 'steer-down') fail('Tab went to ' + await focusedName(page));
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  await page.keyboard.press('End');
  await page.keyboard.type(', Nonsense');
  await page.keyboard.press('Enter');
  await until(page, 'a refusal', () => document.getElementById('settings-problems').textContent !== '', 5000);
  const refusal = await page.$eval('#settings-problems', (p) => p.textContent);
  const desktop = desktopSays('steer-up = Up, Keypad 8, Pad Up, Stick Up, Nonsense');
  if (refusal !== 'Setting refused: the page\'s settings: ' + desktop) {
    fail(`the panel says "${refusal}", the desktop "${desktop}"`);
  }
  console.log(`keyboard: the panel refuses as the desktop does: "${refusal}"`);
  const tape = Buffer.from(await memoryFile(page, 'trench.tape') || []).toString('latin1');
  if (/Nonsense|"N"/.test(tape)) fail('the keys typed into the panel reached the game:\n' + tape);

  await page.$eval('#settings-form [name="steer-up"]', (input) => { input.value = ''; });
  await page.focus('#settings-form [name="steer-up"]');
  await page.keyboard.type('W, Up');
  await page.focus('#settings-form [name="volume"]');
  for (let i = 0; i < 10; ++i) await page.keyboard.press('ArrowLeft');
  await page.focus('#settings-form [name="reduce-flashing"]');
  await page.keyboard.press('Space');
  await sleep(200);
  await shot(page, workDir, 'settings_panel');
  await page.focus('#settings-form button[type="submit"]');
  await page.keyboard.press('Enter');
  await page.waitForNavigation({timeout: 20000}).catch(() => {});
  await ready(page);
  const now = await page.evaluate(() => window.trenchPage.settingsNow);
  if (now['steer-up'].value !== 'W, Up, Pad Up, Stick Up' || now.volume.value !== '90' || now['reduce-flashing'].value !== 'yes') {
    fail('the game did not start again with the saved settings: ' + JSON.stringify(now));
  }
  const kept = await page.evaluate(() => localStorage.getItem('trench settings'));
  console.log('keyboard: saved and started again with ' + kept);
  // The volume scales the output's level; the mute key at the title silences it, types
  // nothing into the name, and is remembered for the next load.
  const gains = [await page.evaluate(() => window.trenchPage.audio.gain)];
  await page.keyboard.press('F9');
  await sleep(200);
  gains.push(await page.evaluate(() => window.trenchPage.audio.gain));
  await page.reload();
  await ready(page);
  gains.push(await page.evaluate(() => window.trenchPage.audio.gain));
  if (Math.abs(gains[0] / fullGain - 0.9) > 1e-9 || gains[1] !== 0 || gains[2] !== 0 ||
      !/"mute":"yes"/.test(await page.evaluate(() => localStorage.getItem('trench settings')))) {
    fail(`the output's levels: ${fullGain} at 100, then ${gains} (volume 90, muted, reloaded)`);
  }
  console.log(`keyboard: the level ${fullGain} at volume 100, ${gains[0]} at 90, 0 muted by F9 and after a reload`);
  await page.keyboard.type('Al', {delay: 60});
  await page.keyboard.press('Enter');
  await until(page, 'flight frames', () => window.trenchPage.shown.digests.length > 20, 20000);
  for (let i = 0; i < 3; ++i) {
    await page.keyboard.press('KeyW');
    await sleep(120);
  }
  await sleep(300);
  const flown = Buffer.from(await memoryFile(page, 'trench.tape')).toString('latin1');
  const ups = flown.split('\n').filter((line) => /^\d+ (.* )?up( |$)/.test(line)).length;
  if (ups < 3) fail(`W gave ${ups} ups:\n${flown}`);
  const named = flown.split('\n').filter((line) => /^0 /.test(line)).map((line) => line.slice(2)).join(' ');
  if (named !== '"A" "l" enter') fail('the title heard more than "Al" and Enter around the mute key:\n' + flown);
  console.log(`keyboard: W steers up (${ups} ups on the tape), as the saved line says`);

  // Reduced flashing changes only what is shown: the game flown with it, replayed by the
  // desktop's runner without it, makes the same table.
  await until(page, 'the score table in IndexedDB', async () =>
    (await window.trenchPage.files.get('scores.txt')) !== null, 90000);
  await sleep(300);
  fs.writeFileSync(path.join(workDir, 'steady.tape'), Buffer.from(await memoryFile(page, 'trench.tape')));
  const scores = Buffer.from(await storedScores(page));
  const replay = runHeadless(buildDir, workDir, 'steady-native', ['--tape', path.join(workDir, 'steady.tape')]);
  if (Buffer.compare(fs.readFileSync(path.join(workDir, 'scores.txt')), scores) === 0) {
    fail('the game flown with reduced flashing left the default table');
  }
  if (Buffer.compare(fs.readFileSync(path.join(replay.dir, 'scores.txt')), scores) !== 0) {
    fail('the game flown with reduced flashing, replayed without it, makes another table');
  }
  console.log(`keyboard: the game flown with reduced flashing replays without it (${replay.end}) ` +
              'to the same table');
  await page.close();
}

async function byTouch(browser, origin) {
  const page = await openPage(browser, origin + '/', {viewport: phone});
  await ready(page);
  await page.tap('#open-settings');
  await until(page, 'the panel open by touch', () => document.getElementById('settings-panel').open, 5000);
  if (await value(page, 'steer-up') !== 'W, Up, Pad Up, Stick Up') fail('the phone does not show the kept settings');
  await page.tap('#settings-form [name="pause-unfocused"]');
  if (await value(page, 'pause-unfocused') !== false) fail('a tap does not change a setting');
  await sleep(200);
  await shot(page, workDir, 'settings_panel_phone');
  await page.tap('#settings-cancel');
  if (await page.$eval('#settings-panel', (panel) => panel.open)) fail('Cancel did not close the panel');
  console.log('touch: the panel opens, changes and closes by taps');
  await page.close();
}

runSteps(pageDir, workDir, [byKeyboard, byTouch]);
