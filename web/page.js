// The page around the game: starts it, and gives its platform what it needs from the
// browser (animation frames, events, Web Audio, the files, downloads). The game's side is
// src/platform/web; what it calls here is Module.trenchPage. Every failure before or
// around the game is said on the page in plain words, never left as a black picture.
'use strict';

(function () {
  const messages = document.getElementById('message');
  const fault = document.getElementById('fault');
  // A line beside the game (said once).
  const note = (text) => {
    if ([...messages.children].some((line) => line.textContent === text)) return;
    const line = document.createElement('p');
    line.textContent = text;
    messages.appendChild(line);
  };
  // What stops the game: on the picture itself, and beside it.
  const say = (text) => {
    fault.textContent = text;
    fault.hidden = false;
    note(text);
  };
  const reason = (failure) => (failure && (failure.message || failure.name)) || String(failure);

  if (location.protocol === 'file:') {
    say('This page was opened as a file, and browsers load the game only from a web server: ' +
        'serve its folder (scripts/web does, or any static file server) and open the address.');
    return;
  }
  if (typeof WebAssembly !== 'object') {
    say('This browser cannot run WebAssembly, which the game needs.');
    return;
  }

  const maxRecorded = 100000;  // frames kept for the measurements
  const query = new URLSearchParams(location.search);
  if (query.get('tape') === '') {
    say('The game could not start: ?tape= names no tape; give the address of one, as ' +
        '?tape=URL.');
    return;
  }
  if (typeof window.trenchStore !== 'function') {
    say('The game could not start: the page\'s file page_store.js could not be loaded. ' +
        'Reload the page to try again.');
    return;
  }
  // The address's parameters that are not settings.
  const pageParameters = ['tape', 'flight-only', 'board'];

  // The settings the player chose on the page (the settings panel, the mute key): kept
  // in this browser as the lines of a settings file, name -> value.
  const keptKey = 'trench settings';
  const kept = (() => {
    try {
      const lines = JSON.parse(localStorage.getItem(keptKey) || '{}');
      return lines && typeof lines === 'object' && !Array.isArray(lines) ? lines : {};
    } catch (failure) {
      return {};  // storage blocked, or nothing readable: none
    }
  })();

  const page = {
    // ?tape=URL replays a tape; ?flight-only flies one flight alone, as --flight-only does.
    tapeAddress: query.get('tape'),
    tapeBytes: null,
    tapeProblem: '',
    flightOnly: query.has('flight-only'),
    // Every other parameter is a setting, as its line in the settings file:
    // ?steer-up=W&steer-left=A,Left binds W and A as on the desktop.
    settingNames: [],
    settingValues: [],
    settingWhere: [],  // how a refusal names each: "?steer-up", or the page's settings
    kept,
    // The settings panel's settings (page_settings.js), as the game has them now and by
    // default (the game tells them at its start), and the game's check of a line.
    panelNames: ['steer-up', 'steer-down', 'steer-left', 'steer-right', 'key-enter', 'key-esc',
                 'key-break', 'key-mute', 'volume', 'reduce-flashing', 'pause-unfocused'],
    settingsNow: {},
    settingNow(name, value, fallback) { this.settingsNow[name] = {value, fallback}; },
    checkSetting: null,
    // The keys are the page's, not the game's, while a panel of the page is open, and
    // while one of its controls has the focus (Tab brought it there, or a click on a
    // field): Enter and Space then press the button, as on any page.
    panelOpen: () => false,
    keysForPage() {
      const focused = document.activeElement;
      const control = focused && focused !== document.body && focused.id !== 'touch-name' &&
                      /^(BUTTON|INPUT|SELECT|TEXTAREA|A|SUMMARY)$/.test(focused.tagName);
      return this.panelOpen() || Boolean(control);
    },
    // Keeps a setting line for the next visits (where the browser lets the page keep any).
    keepSetting(name, value) {
      if (value === null) delete kept[name];
      else kept[name] = value;
      try {
        localStorage.setItem(keptKey, JSON.stringify(kept));
      } catch (failure) {
        // storage blocked: it holds for this visit
      }
    },

    // Fetches the tape, keeping at most limit + 1 bytes: their count, -1 when there is no
    // tape to replay, -2 when it could not be fetched (tapeProblem says why).
    async fetchTape(limit) {
      if (this.tapeAddress === null) return -1;
      try {
        const answer = await fetch(this.tapeAddress, {cache: 'no-store'});
        if (!answer.ok) {
          this.tapeProblem = ('the server answered ' + answer.status + ' ' + answer.statusText).trim();
          return -2;
        }
        const parts = [];
        let length = 0;
        const reader = answer.body.getReader();
        while (length <= limit) {
          const {done, value} = await reader.read();
          if (done) break;
          parts.push(value);
          length += value.length;
        }
        if (length > limit) reader.cancel().catch(() => {});
        this.tapeBytes = new Uint8Array(Math.min(length, limit + 1));
        let at = 0;
        for (const part of parts) {
          const piece = part.subarray(0, this.tapeBytes.length - at);
          this.tapeBytes.set(piece, at);
          at += piece.length;
        }
        return this.tapeBytes.length;
      } catch (failure) {
        this.tapeProblem = 'the browser could not fetch it (' + reason(failure) + '): the network ' +
                           'failed, or it lies on another server that does not let this page read it';
        return -2;
      }
    },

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
    started: false,  // the game has shown a picture
    // What the picture shows, for a screen reader: the canvas's label, and a live line.
    screenNow: '',
    tellScreen(label, line) {
      if (this.screenNow === label) return;
      this.screenNow = label;
      document.getElementById('screen').setAttribute('aria-label', 'The game\'s picture: ' + label);
      document.getElementById('screen-now').textContent = line;
    },
    pictureShown(pixels, frameMs, isFrame) {
      if (!isFrame) {
        this.tellScreen('the title', 'The title: type your name and press Enter to fly.');
      } else if (this.screenNow === 'the title') {
        this.tellScreen('the flight', 'The flight: the arrow keys steer; Esc ends the game.');
      }
      if (!this.started) {
        this.started = true;
        if (this.healing) this.healing.forget();
        if (this.lookForNewBuild) setTimeout(this.lookForNewBuild, 1000);
      }
      if (!isFrame || this.shown.digests.length >= maxRecorded) return;
      let hash = 0x811c9dc5;
      for (let i = 0; i < pixels.length; ++i) hash = Math.imul(hash ^ pixels[i], 0x01000193);
      this.shown.digests.push((hash >>> 0).toString(16).padStart(8, '0'));
      this.shown.frameTimes.push(frameMs);
    },

    // Game controllers (the Gamepad API): the first pad connected plays until it is
    // unplugged. The page looks at it on every animation frame and wakes a waiting read
    // when it changes; the game reads it (src/platform/web/web_gamepad.cpp) as its
    // buttons in the usual layout's order, then its sticks and triggers.
    pads: {
      playing: null,  // the index of the pad that plays
      last: 'null',
      // The Gamepad API's standard layout, in the order of the game's PadButton.
      buttonOrder: [0, 1, 2, 3, 8, 16, 9, 10, 11, 4, 5, 12, 13, 14, 15],
      connected() {
        try {
          return navigator.getGamepads ? [...navigator.getGamepads()].filter((pad) => pad && pad.connected) : [];
        } catch (failure) {
          return [];  // not allowed here
        }
      },
      current() {
        const pads = this.connected();
        let pad = pads.find((p) => p.index === this.playing);
        if (!pad) {
          pad = pads.find((p) => p.mapping === 'standard') || pads[0];
          this.playing = pad ? pad.index : null;
          if (pad) note('A game controller plays: ' + pad.id + '.');
        }
        return pad || null;
      },
      read() {
        const pad = this.current();
        if (!pad) return null;
        const button = (i) => pad.buttons[i] || {pressed: false, value: 0};
        const axis = (value) => Math.max(-32767, Math.min(32767, Math.round((value || 0) * 32767)));
        return [...this.buttonOrder.map((i) => (button(i).pressed ? 1 : 0)),
                axis(pad.axes[0]), axis(pad.axes[1]), axis(pad.axes[2]), axis(pad.axes[3]),
                axis(button(6).value), axis(button(7).value)];
      },
      look(wake) {
        const state = JSON.stringify(this.read());
        if (state === this.last) return;
        this.last = state;
        wake();
      },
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

    // The note over the canvas while the game is paused (the tab hidden or left).
    paused: false,
    showPaused(paused) {
      this.paused = paused;
      document.getElementById('paused').hidden = !paused;
    },

    audio: {
      available: typeof AudioContext === 'function',
      context: null,
      notes: 0,  // notes scheduled since the sound started
      // Called at every key: makes the output once, and asks again while the browser
      // holds it back. Without it the notes are timed all the same, unheard.
      gain: 0,
      // The output's level: the volume, or 0 while muted.
      setGain(gain) {
        this.gain = gain;
        if (this.output) this.output.gain.value = gain;
      },
      start(gain) {
        if (!this.available) return;
        if (this.context) {
          this.resume();
          return;
        }
        try {
          const context = new AudioContext();
          const output = context.createGain();
          output.gain.value = gain;
          output.connect(context.destination);
          this.output = output;
          this.playing = [];
          this.context = context;
        } catch (failure) {
          this.available = false;
          note('The browser could not make sound (' + reason(failure) + '): the game plays without sound.');
          return;
        }
        this.resume();
      },
      resume() {
        const context = this.context;
        if (!context || context.state === 'running') return;
        const refused = (why) => {
          if (context.state !== 'running') {
            note('The browser has not let the sound start' + (why ? ' (' + why + ')' : '') +
                 ': it starts with a later key or tap, if the browser allows.');
          }
        };
        let asked;
        try {
          asked = Promise.resolve(context.resume());
        } catch (failure) {
          asked = Promise.reject(failure);
        }
        // A browser that holds the sound back may never answer: a second is long enough.
        const timer = setTimeout(() => refused(''), 1000);
        asked.then(() => { clearTimeout(timer); refused(''); },
                   (failure) => { clearTimeout(timer); refused(reason(failure)); });
      },
    },

    files: window.trenchStore(note),

    // Full screen holds the whole play area: the picture and the touch buttons.
    toggleFullScreen() {
      const box = document.querySelector('.stage');
      if (document.fullscreenElement) document.exitFullscreen();
      else if (box.requestFullscreen) box.requestFullscreen().catch(() => {});
    },

    // At every game over the tape so far may go to a score board (page_board.js).
    board: null,
    gameOver() {
      this.tellScreen('the high scores', 'The flight is over: the high-score table. Esc returns to the title.');
      if (this.board) this.board.gameOver();
    },

    note,
    ended: null,  // the exit status once the game has ended
    endedHow: '',  // the runner's end words: "esc", "tape-end", "error File not found", ...
    gameEnded(status, how, problem) {
      this.ended = status;
      this.endedHow = how;
      if (problem) return say('The game could not start: ' + problem + '.');
      const endings = {
        'tape-end': 'The tape has ended: it holds no more keys. Reload the page to see it again.',
        'game-over': 'The flight is over. Reload the page to fly again.',
        'break': 'The game was ended with Ctrl+Break. Reload the page to play again.',
      };
      if (how.startsWith('error ')) {
        return say('The game ended with an error: ' + how.slice(6) + '. Reload the page to play again.');
      }
      say(endings[how] || 'The game has ended. Reload the page to play again.');
    },
  };

  // The kept settings first, so that the address's own win over them.
  for (const [name, value] of Object.entries(kept)) {
    if (query.has(name) || typeof value !== 'string') continue;
    page.settingNames.push(name);
    page.settingValues.push(value);
    page.settingWhere.push('the page\'s settings');
  }
  for (const [name, value] of query) {
    if (pageParameters.includes(name)) continue;
    page.settingNames.push(name);
    page.settingValues.push(value);
    page.settingWhere.push('?' + name);
  }

  function animate(time) {
    page.frames.tick(time);
    page.pads.look(() => page.wakeWaiter());
    requestAnimationFrame(animate);
  }
  requestAnimationFrame(animate);

  function download(name, bytes) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([bytes], {type: 'text/plain'}));
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // A button clicked with the mouse or a finger gives the focus back, so that the
  // game's keys never press it too; one pressed with the keyboard keeps it.
  function button(id, act) {
    const element = document.getElementById(id);
    element.addEventListener('click', (event) => {
      if (event.detail > 0) element.blur();
      act();
    });
  }
  // Esc on one of the page's controls gives the keys back to the game (and never reaches
  // it: the game would end the flight). The focus goes to the picture, so that Tab starts
  // again from there. Before the game's own listener, which is the window's too.
  window.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || page.panelOpen() || !page.keysForPage()) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    document.getElementById('screen-box').focus();
  }, true);
  button('full-screen', () => page.toggleFullScreen());
  button('download-scores', async () => {
    const bytes = page.files.memory.get('scores.txt') ||
                  (page.files.db && await page.files.get('scores.txt'));
    if (bytes) download('scores.txt', bytes);
    else note('No score table yet: it is written at the end of the first flight.');
  });
  button('download-tape', () => {
    const bytes = page.files.memory.get('trench.tape');
    if (bytes && bytes.length > 0) download('trench.tape', bytes);
    else note('No tape yet: the keys of this game are recorded as you play.');
  });
  if (window.trenchTouch) window.trenchTouch(page);
  if (window.trenchSettings) window.trenchSettings(page);
  // Not for a replay (its tape is a board's or the player's already), nor for a flight
  // alone, which is no game the board would take.
  if (window.trenchBoard && page.tapeAddress === null && !page.flightOnly) {
    page.board = window.trenchBoard(page, query);
  }

  // Once the page has been seen, it starts and plays without the network.
  const offline = navigator.serviceWorker && window.isSecureContext ? navigator.serviceWorker : null;
  if (offline) {
    offline.register('service_worker.js').catch((failure) =>
      console.log('the page cannot be kept for offline play: ' + reason(failure)));
  }
  // A second after the game runs, the server is asked for a new build (browsers may put
  // that off for a day, or leave it undone when the page is reloaded at once),
  // which is kept whole beside this one and takes over at a later load.
  page.lookForNewBuild = async () => {
    if (!offline || !offline.controller) return;
    const registration = await offline.getRegistration().catch(() => null);
    if (!registration || !registration.active || registration.installing || registration.waiting) return;
    registration.update().catch(() => {});  // offline, or a build not whole: tried at the next visit
  };

  // A new build kept whole for offline play waits for this page to ask: once the page
  // holds the game's files, it asks the new build to take over, and when it has, loads
  // afresh from it. The worker never takes a page over from another build, so a take-over
  // the browser holds up past this wait leaves this load on the files it holds, all of one
  // build, and the new build serves the next load. Resolves when there is none (or it is
  // slow).
  async function takeOverNewBuild() {
    if (!offline || !offline.controller) return;
    const registration = await offline.getRegistration().catch(() => null);
    const next = registration && registration.waiting;
    if (!next) return;
    const tookOver = await new Promise((resolve) => {
      next.addEventListener('statechange', () => {
        if (next.state === 'activated' || next.state === 'redundant') resolve(next.state === 'activated');
      });
      next.postMessage('take over');
      setTimeout(() => resolve(false), 3000);
    });
    if (tookOver) {
      location.reload();
      await new Promise(() => {});  // the page is loading afresh
    }
  }

  // A start that fails in the game's own files (not this build's, cut short, of two
  // builds) clears the offline copy and loads the page afresh from the server, once.
  const healedKey = 'trench healed';
  const healing = {
    tried() {
      try {
        return sessionStorage.getItem(healedKey) !== null;
      } catch (failure) {
        return true;  // no way to remember the try: never again
      }
    },
    forget() {
      try {
        sessionStorage.removeItem(healedKey);
      } catch (failure) {
        // nothing kept
      }
    },
    async heal(problem) {
      if (page.started || this.tried()) {
        this.forget();
        return say('The game could not start: ' + problem + '. Reload the page to try again.');
      }
      sessionStorage.setItem(healedKey, String(Date.now()));
      note('The game could not start (' + problem + '): loading its files afresh.');
      try {
        if (offline) {
          for (const registration of await offline.getRegistrations()) await registration.unregister();
        }
        if (window.caches) {
          for (const name of await caches.keys()) if (name.startsWith('trench ')) await caches.delete(name);
        }
      } catch (failure) {
        // what cannot be cleared is replaced by the next build's copy
      }
      location.reload();
    },
  };
  page.healing = healing;

  // One of the game's own files, fetched here so that a missing one is said plainly. The
  // game runs from these bytes, held before a new build may take over.
  async function gameFile(name) {
    let answer;
    try {
      answer = await fetch(name);
    } catch (failure) {
      throw new Error(`the game's file ${name} could not be fetched (${reason(failure)})`);
    }
    if (!answer.ok) {
      const problem = new Error((`the game's file ${name} could not be loaded: the server answered ` +
                                 answer.status + ' ' + answer.statusText).trim());
      problem.answered = true;
      throw problem;
    }
    return new Uint8Array(await answer.arrayBuffer());
  }

  // The game's code made ready here, so that a file that is no game of this build's is
  // told apart (and healed) from the game's own failures.
  function instantiate(wasm) {
    return (imports, receive) => {
      WebAssembly.instantiate(wasm, imports).then(
        (made) => receive(made.instance, made.module),
        (failure) => healing.heal('its files trench.js and trench.wasm do not fit together (' +
                                  reason(failure) + ')'));
      return {};
    };
  }

  async function start() {
    if (!page.audio.available) note('This browser has no Web Audio: the game plays without sound.');
    let wasm;
    let code;
    try {
      [wasm, code] = await Promise.all([gameFile('trench.wasm'), gameFile('trench.js'), page.files.open()]);
    } catch (failure) {
      // A file the offline copy could not give as this build's: the copy is cleared.
      if (failure.answered && offline && offline.controller) return healing.heal(reason(failure));
      return say('The game could not start: ' + reason(failure) + '.');
    }
    await takeOverNewBuild();
    window.Module = {
      canvas: document.getElementById('screen'),
      trenchPage: page,
      wasmBinary: wasm,
      instantiateWasm: instantiate(wasm),
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      onAbort: (what) => say('The game stopped: ' + reason(what) + '. Reload the page to try again.'),
    };
    window.trenchPage = page;  // for the tests
    const script = document.createElement('script');
    script.textContent = new TextDecoder().decode(code);
    document.body.appendChild(script);
  }
  start();
})();
