// The page around the game: starts it, and gives its platform what it needs from the
// browser (animation frames, events, Web Audio, IndexedDB, Web Locks, downloads). The
// game's side is src/platform/web; what it calls here is Module.trenchPage.
'use strict';

(function () {
  const message = document.getElementById('message');
  const say = (text) => { message.textContent = text; };
  const sayMore = (text) => { message.textContent = (message.textContent + ' ' + text).trim(); };

  if (typeof WebAssembly !== 'object') {
    say('This browser cannot run WebAssembly, which the game needs.');
    return;
  }

  const maxRecorded = 100000;  // frames kept for the measurements

  const page = {
    replayTape: undefined,  // the text of a tape to replay, or undefined
    // Lines as in the settings file, one for each parameter of the address but the tape:
    // ?steer-up=W&steer-left=A,Left binds W and A as on the desktop.
    settings: '',

    // Animation frames: the latest one's time, and waits for the one of a slot.
    frames: {
      time: performance.now(),
      interval: 1000 / 60,  // the frames' spacing, followed as it goes
      waiters: [],
      tick(time) {
        const gap = time - this.time;
        if (gap > 2 && gap < 100) this.interval += (gap - this.interval) / 8;
        this.time = time;
        const due = this.waiters.filter((w) => time >= w.slot - this.interval / 2);
        this.waiters = this.waiters.filter((w) => time < w.slot - this.interval / 2);
        for (const w of due) w.resolve(time);
      },
      // Always a frame still to come, so that the picture is drawn in the frame whose
      // time the page records, however late the game asks.
      waitFor(slot) {
        return new Promise((resolve) => this.waiters.push({slot, resolve}));
      },
    },

    // What was shown: every frame's time and page digest (FNV-1a, 32 bits), in order.
    shown: {frameTimes: [], digests: [], series: []},
    pictureShown(pixels, frameMs, isFrame) {
      if (!isFrame || this.shown.digests.length >= maxRecorded) return;
      let hash = 0x811c9dc5;
      for (let i = 0; i < pixels.length; ++i) hash = Math.imul(hash ^ pixels[i], 0x01000193);
      this.shown.digests.push((hash >>> 0).toString(16).padStart(8, '0'));
      this.shown.frameTimes.push(frameMs);
    },

    // A waiting read sleeps here until a key event or its time is up.
    waiter: null,
    waitForEvent(timeoutMs) {
      return new Promise((resolve) => {
        const timer = setTimeout(() => { this.waiter = null; resolve(); }, timeoutMs);
        this.waiter = () => { clearTimeout(timer); this.waiter = null; resolve(); };
      });
    },
    wakeWaiter() { if (this.waiter) this.waiter(); },

    audio: {
      available: typeof AudioContext === 'function',
      context: null,
      notes: 0,  // notes scheduled since the sound started
    },

    files: {
      memory: new Map(),  // name -> Uint8Array: the files the page keeps only while open
      db: null,
      taken: null,
      failure: '',
      locks: new Map(),
      nextLock: 1,
      request(mode, act) {
        return new Promise((resolve, reject) => {
          const transaction = this.db.transaction('files', mode, {durability: 'strict'});
          const result = act(transaction.objectStore('files'));
          transaction.oncomplete = () => resolve(result.result);
          transaction.onerror = transaction.onabort = () =>
            reject(transaction.error || new Error('the transaction was aborted'));
        });
      },
      async get(name) {
        const stored = await this.request('readonly', (store) => store.get(name));
        return stored ? new Uint8Array(stored) : null;
      },
      put(name, bytes) { return this.request('readwrite', (store) => store.put(bytes.buffer, name)); },
      // The Web Lock `name`, shared by every tab of the page: its number once held, 0
      // when it was not got within the time.
      lock(name, timeoutMs) {
        const held = (release) => { const n = this.nextLock++; this.locks.set(n, release); return n; };
        if (!navigator.locks) return Promise.resolve(held(() => {}));
        return new Promise((granted) => {
          const controller = new AbortController();
          const timer = setTimeout(() => controller.abort(), timeoutMs);
          navigator.locks.request(name, {signal: controller.signal}, () => {
            clearTimeout(timer);
            return new Promise((release) => granted(held(release)));
          }).catch(() => granted(0));
        });
      },
      unlock(number) {
        const release = this.locks.get(number);
        this.locks.delete(number);
        if (release) release();
      },
    },

    toggleFullScreen() {
      const box = document.getElementById('screen-box');
      if (document.fullscreenElement) document.exitFullscreen();
      else if (box.requestFullscreen) box.requestFullscreen().catch(() => {});
    },

    ended: null,  // the exit status once the game has ended
    gameEnded(status, problem) {
      this.ended = status;
      say(problem ? 'The game could not start: ' + problem + '.'
                  : 'The game has ended. Reload the page to play again.');
    },
  };

  function animate(time) {
    page.frames.tick(time);
    requestAnimationFrame(animate);
  }
  requestAnimationFrame(animate);

  function openDatabase() {
    return new Promise((resolve) => {
      if (typeof indexedDB !== 'object' || indexedDB === null) return resolve(null);
      const opening = indexedDB.open('trench', 1);
      opening.onupgradeneeded = () => opening.result.createObjectStore('files');
      opening.onsuccess = () => resolve(opening.result);
      opening.onerror = opening.onblocked = () => resolve(null);
    });
  }

  function download(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // Buttons never keep the focus, so that the game's keys never press them too.
  function button(id, act) {
    const element = document.getElementById(id);
    element.addEventListener('click', () => { element.blur(); act(); });
  }
  button('full-screen', () => page.toggleFullScreen());
  button('download-scores', async () => {
    const bytes = page.files.memory.get('scores.txt') ||
                  (page.files.db && await page.files.get('scores.txt'));
    if (bytes) download('scores.txt', bytes);
    else say('No score table yet: it is written at the end of the first flight.');
  });
  button('download-tape', () => {
    const bytes = page.files.memory.get('trench.tape');
    if (bytes && bytes.length > 0) download('trench.tape', bytes);
    else say('No tape yet: the keys of this game are recorded as you play.');
  });

  async function start() {
    if (!page.audio.available) say('This browser has no Web Audio: the game plays without sound.');
    page.files.db = await openDatabase();
    if (!page.files.db) sayMore('This browser keeps no files for this page: your scores last until the page is closed.');
    const query = new URLSearchParams(location.search);
    for (const [name, value] of query) {
      if (name !== 'tape') page.settings += name + ' = ' + value + '\n';
    }
    const tape = query.get('tape');
    if (tape) {
      const answer = await fetch(tape);
      if (!answer.ok) return say('The tape ' + tape + ' could not be read.');
      page.replayTape = await answer.text();
    }
    window.Module = {
      canvas: document.getElementById('screen'),
      trenchPage: page,
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
    };
    window.trenchPage = page;  // for the tests
    const script = document.createElement('script');
    script.src = 'trench.js';
    script.onerror = () => say('The game could not be loaded.');
    document.body.appendChild(script);
  }
  start();
})();
