// What the browser tests share: a static server for the page (and the test's work folder
// under /work/), Debian's chromium (or firefox-esr) driven by puppeteer-core, and waits
// that fail the test with what they waited for. Node 18 and later.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const {execFileSync} = require('child_process');
const puppeteer = require('puppeteer-core');

function fail(text) {
  console.error('FAIL: ' + text);
  process.exit(1);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The page's own digest of a page of colour numbers (FNV-1a, 32 bits).
function digest(bytes) {
  let hash = 0x811c9dc5;
  for (const byte of bytes) hash = Math.imul(hash ^ byte, 0x01000193);
  return (hash >>> 0).toString(16).padStart(8, '0');
}

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.png': 'image/png', '.webmanifest': 'application/manifest+json',
};

// The page's folder at /, the work folder at /work/. `server.hidden` holds paths answered
// with 404, `server.broken` paths whose connection is reset (a network failure),
// `server.offline` resets every connection (the network is gone),
// `server.rewrite(name, bytes)` may change a file on its way out, and `server.pageDir`
// may name another page's folder from one request to the next (a new build deployed).
function serve(pageDir, workDir) {
  const sockets = new Set();
  const server = http.createServer((request, response) => {
    let name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    if (server.offline || server.broken.has(name)) {
      request.socket.destroy();
      return;
    }
    let root = server.pageDir;
    if (name.startsWith('/work/')) [root, name] = [workDir, name.slice('/work'.length)];
    if (name === '/') name = '/index.html';
    if (server.hidden.has(name)) {
      response.writeHead(404, 'Not Found');
      response.end();
      return;
    }
    fs.readFile(path.join(root, path.normalize(name)), (error, bytes) => {
      if (error) {
        response.writeHead(404, 'Not Found');
        response.end();
        return;
      }
      const type = types[path.extname(name)] || 'text/plain';
      if (server.rewrite) bytes = server.rewrite(name, bytes);
      response.writeHead(200, {'Content-Type': type, 'Cache-Control': 'no-cache'});
      response.end(bytes);
    });
  });
  server.pageDir = pageDir;
  server.hidden = new Set();
  server.broken = new Set();
  server.offline = false;
  server.rewrite = null;
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  server.cutOff = () => {
    server.offline = true;
    for (const socket of sockets) socket.destroy();
  };
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

function findProgram(names) {
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of names) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (error) {
        // not here
      }
    }
  }
  return null;
}

// Chromium with its profile in `workDir` (which the shell removes afterwards, however the
// test ends); `extraArgs` for its command line; `preferences` are written into the new
// profile before the start (content settings, say).
async function launch(workDir, {extraArgs = [], preferences = null} = {}) {
  const chromium = findProgram(['chromium', 'chromium-browser']);
  if (!chromium) fail('no chromium on PATH');
  const args = ['--headless=new', '--disable-gpu', '--disable-quic', '--no-first-run',
                '--disable-background-networking', '--disable-component-update', '--disable-sync',
                '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                '--disable-backgrounding-occluded-windows', ...extraArgs];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const userDataDir = fs.mkdtempSync(path.join(workDir, 'chromium-'));
  if (preferences) {
    fs.mkdirSync(path.join(userDataDir, 'Default'));
    fs.writeFileSync(path.join(userDataDir, 'Default', 'Preferences'), JSON.stringify(preferences));
  }
  return puppeteer.launch({
    executablePath: chromium,
    headless: false,  // the arguments say how: --headless=new
    userDataDir,
    args,
    // Chromium's own temporary files in the work folder too, which the shell removes
    // however chromium ended (a short name: its socket's path must stay short).
    env: {...process.env, TMPDIR: fs.mkdtempSync(path.join(workDir, 't'))},
  });
}

// Debian's firefox-esr through WebDriver BiDi, its profile in `workDir`; `prefs` are
// Firefox preferences for the profile. Null when there is no firefox-esr.
async function launchFirefox(workDir, prefs = {}) {
  const firefox = findProgram(['firefox-esr', 'firefox']);
  if (!firefox) return null;
  return puppeteer.launch({
    product: 'firefox',
    protocol: 'webDriverBiDi',
    executablePath: firefox,
    headless: true,
    userDataDir: fs.mkdtempSync(path.join(workDir, 'firefox-')),
    extraPrefsFirefox: prefs,
  });
}

// A page in a window of its own: tabs behind another get no animation frames, and the
// game's pictures wait for them.
async function newWindow(browser) {
  const session = await browser.target().createCDPSession();
  const {targetId} = await session.send('Target.createTarget', {url: 'about:blank', newWindow: true});
  await session.detach();
  const target = await browser.waitForTarget((t) => t._targetId === targetId);
  return target.page();
}

// A page whose failures fail the test; `prepare(page)` runs before it loads.
async function openPage(browser, address, {prepare, viewport, waitForGame = true, ownWindow = false} = {}) {
  const page = ownWindow ? await newWindow(browser) : await browser.newPage();
  page.on('pageerror', (error) => fail('the page failed: ' + error.message));
  page.on('console', (line) => { if (line.type() === 'error') console.log('page: ' + line.text()); });
  await page.setViewport(viewport || {width: 800, height: 760});
  if (prepare) await prepare(page);
  await page.goto(address);
  if (waitForGame) {
    await page.waitForFunction(() => window.trenchPage && window.trenchPage.shown, {timeout: 20000});
  }
  return page;
}

async function until(page, what, condition, timeoutMs, ...args) {
  try {
    await page.waitForFunction(condition, {timeout: timeoutMs, polling: 100}, ...args);
  } catch (error) {
    const said = await page.evaluate(() => {
      const message = document.getElementById('message');
      return message ? message.textContent : '';
    }).catch(() => '');
    fail('waited in vain for ' + what + (said ? ' (the page says: ' + said + ')' : ''));
  }
}

// What the page says beside the game, and what it says over the picture.
const pageWords = (page) => page.evaluate(() => ({
  message: document.getElementById('message').textContent,
  fault: document.getElementById('fault').hidden ? '' : document.getElementById('fault').textContent,
}));

const storedScores = (page) => page.evaluate(async () => {
  const bytes = await window.trenchPage.files.get('scores.txt');
  return bytes ? Array.from(bytes) : null;
});

// A file the page keeps in memory (the recorded tape, a table it could not store).
const memoryFile = (page, name) => page.evaluate((file) => {
  const bytes = window.trenchPage.files.memory.get(file);
  return bytes ? Array.from(bytes) : null;
}, name);

function shot(page, workDir, name) {
  return page.screenshot({path: path.join(workDir, name + '.png')});
}

// The headless runner in a fresh folder of the work folder with the default files:
// its end line, its standard error, and the folder.
function runHeadless(buildDir, workDir, folder, args) {
  const dir = path.join(workDir, folder);
  fs.mkdirSync(dir, {recursive: true});
  fs.copyFileSync(path.join(buildDir, 'ql.pic'), path.join(dir, 'ql.pic'));
  fs.copyFileSync(path.join(workDir, 'scores.txt'), path.join(dir, 'scores.txt'));
  let stdout = '';
  let stderr = '';
  try {
    stdout = execFileSync(path.join(buildDir, 'trench-headless'), args, {cwd: dir, encoding: 'latin1',
                                                                        stdio: ['ignore', 'pipe', 'pipe']});
  } catch (error) {
    stdout = error.stdout || '';
    stderr = error.stderr || '';
  }
  const lines = stdout.trim().split('\n');
  return {end: lines[lines.length - 1].replace(/^end: /, ''), stderr, dir};
}

// The frame dumps of a folder, as the page's digests.
function frameDigests(dir) {
  return fs.readdirSync(dir).sort().map((name) => digest(fs.readFileSync(path.join(dir, name))));
}

// Serves the page, starts a browser (launch: chromium unless told), runs each step
// (browser, origin, server) in turn, and ends the test on the first failure.
function runSteps(pageDir, workDir, steps, {launcher = launch} = {}) {
  (async () => {
    const server = await serve(pageDir, workDir);
    const origin = `http://127.0.0.1:${server.address().port}`;
    const browser = await launcher(workDir);
    try {
      for (const step of steps) await step(browser, origin, server);
    } finally {
      await browser.close();
      server.close();
    }
  })().catch((error) => fail(error.stack || String(error)));
}

module.exports = {
  fail, sleep, digest, serve, findProgram, launch, launchFirefox, openPage, until, pageWords, storedScores,
  memoryFile, shot, runHeadless, frameDigests, runSteps,
};
