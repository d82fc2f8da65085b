// Sends the game's tapes to a score board: the board that serves the page (at its
// /play/), or the one the address names (?board=URL). At every game over the tape of the
// session so far goes to the board in the background, and the line below the picture
// says "sending", the rank the board gives, or why the tape could not be sent; the game
// itself never waits for it. The player can turn the sending off, and the choice is
// remembered in this browser.
//
// A tape the board did not take (it was down, busy or out of reach) waits in this
// browser's IndexedDB, at most 16 of them as on the desktop (one per visit, replaced by
// the same visit's longer tape; the oldest go first), and goes to the board at the next
// load of the page, before anything else; the line says so.
'use strict';

// The tapes that wait: IndexedDB 'trench board', one record per visit of the page, keyed
// by when the visit began (so the keys sort by age): {board, tape}.
window.trenchUnsent = function () {
  const most = 16;
  const open = () => new Promise((resolve, reject) => {
    if (typeof indexedDB !== 'object' || indexedDB === null) throw new Error('no IndexedDB');
    const opening = indexedDB.open('trench board', 1);
    opening.onupgradeneeded = () => opening.result.createObjectStore('unsent');
    opening.onsuccess = () => resolve(opening.result);
    opening.onerror = () => reject(opening.error || new Error('it would not open'));
  });
  let db = null;
  const transact = async (mode, act) => {
    db = db || await open();
    return new Promise((resolve, reject) => {
      const transaction = db.transaction('unsent', mode, {durability: 'strict'});
      const result = {value: undefined};
      act(transaction.objectStore('unsent'), result);
      transaction.oncomplete = () => resolve(result.value);
      transaction.onabort = transaction.onerror = () =>
        reject(transaction.error || new Error('the transaction was aborted'));
    });
  };
  return {
    most,
    // The visit's tape waits (in place of its shorter one); the number of older ones dropped.
    put(visit, board, tape) {
      return transact('readwrite', (store, result) => {
        store.put({board, tape}, visit);
        const keys = store.getAllKeys();
        keys.onsuccess = () => {
          const dropped = keys.result.filter((key) => key !== visit).slice(0, Math.max(0, keys.result.length - most));
          dropped.forEach((key) => store.delete(key));
          result.value = dropped.length;
        };
      });
    },
    // [[visit, {board, tape}], ...], oldest first.
    all() {
      return transact('readonly', (store, result) => {
        const keys = store.getAllKeys();
        const values = store.getAll();
        values.onsuccess = () => { result.value = keys.result.map((key, i) => [key, values.result[i]]); };
      });
    },
    remove(visit) { return transact('readwrite', (store) => store.delete(visit)); },
  };
};

window.trenchBoard = function (page, query) {
  const box = document.getElementById('board');
  const sendBox = document.getElementById('board-send');
  const status = document.getElementById('board-status');
  const choiceKey = 'trench board sending';
  const waitMs = 30000;  // a board that takes longer is down, as far as the player can tell

  const remembered = () => {
    try {
      return localStorage.getItem(choiceKey) !== 'off';
    } catch (failure) {
      return true;  // storage blocked: on, for this visit
    }
  };
  const remember = (on) => {
    try {
      localStorage.setItem(choiceKey, on ? 'on' : 'off');
    } catch (failure) {
      // storage blocked: the choice holds for this visit
    }
  };
  // This visit's key among the waiting tapes: its start, so that keys sort by age.
  const visit = Date.now().toString(36).padStart(10, '0') + '-' + Math.random().toString(36).slice(2, 8);
  const unsent = window.trenchUnsent();
  const lines = [];  // every line said, with its time on the page's clock (for the tests)
  const say = (text) => {
    status.textContent = text;
    lines.push({text, time: performance.now()});
  };

  const board = {
    address: null,  // the board's root, ending in "/"; null: no board
    lines,
    sending: remembered(),
    queue: Promise.resolve(),

    // The board named by the address, or the one whose /play/ serves the page.
    async find() {
      const named = query.get('board');
      if (named) {
        try {
          this.address = new URL(named.endsWith('/') ? named : named + '/', location.href).href;
        } catch (failure) {
          say('No score board: ' + named + ' is not an address.');
          box.hidden = false;
          return;
        }
      } else if (/\/play\/(index\.html)?$/.test(location.pathname)) {
        const root = new URL('../', location.href).href;
        try {
          const answer = await fetch(root + 'api/board?limit=1', {cache: 'no-store'});
          if (answer.ok && Array.isArray(await answer.json())) this.address = root;
        } catch (failure) {
          // no board there, or offline: the page plays without one
        }
      }
      if (!this.address) return;
      document.getElementById('board-address').textContent = this.address;
      sendBox.checked = this.sending;
      box.hidden = false;
      if (this.sending) this.queue = this.queue.then(() => this.sendWaiting());
    },

    // The tapes of earlier visits that the board did not take, oldest first.
    async sendWaiting() {
      let waiting = [];
      try {
        waiting = (await unsent.all()).filter(([key, entry]) => key !== visit && entry.board === this.address);
      } catch (failure) {
        return;  // no storage: nothing can have waited
      }
      for (let i = 0; i < waiting.length; ++i) {
        const [key, entry] = waiting[i];
        const of = waiting.length > 1 ? ` ${i + 1} of ${waiting.length}` : '';
        say(`Sending a tape that waited since an earlier visit${of}...`);
        const answer = await this.post(entry.tape);
        if (answer.kept) {
          say(answer.line.replace(/\.$/, '') + `: ${waiting.length - i === 1 ? 'the tape' : (waiting.length - i) + ' tapes'} ` +
              'still wait in this browser for the next visit.');
          return;
        }
        await unsent.remove(key).catch(() => {});
        say('A tape that waited: ' + answer.line);
      }
    },

    // The tape so far goes to the board after any tape still on its way.
    gameOver() {
      if (!this.address) return;
      if (!this.sending) {
        say('This game was not sent: sending is off.');
        return;
      }
      const tape = page.files.memory.get('trench.tape');
      if (!tape || tape.length === 0) return;
      const copy = tape.slice();
      this.queue = this.queue.then(() => this.send(copy));
    },

    // The tape of this visit: sent, or kept for the next visit when the board did not take it.
    async send(tape) {
      say('Sending the tape to the board...');
      const answer = await this.post(tape);
      if (!answer.kept) {
        await unsent.remove(visit).catch(() => {});
        say(answer.line);
        return;
      }
      try {
        const dropped = await unsent.put(visit, this.address, tape);
        say(answer.line.replace(/\.$/, '') + ': the tape waits in this browser and goes at the next visit' +
            (dropped ? ` (the oldest of more than ${unsent.most} waiting was dropped).` : '.'));
      } catch (failure) {
        say(answer.line.replace(/\.$/, '') + ', and this browser keeps no data for the page: the tape is lost.');
      }
    },

    // What the board made of a tape: {line, kept}, kept when it may take it another time.
    async post(tape) {
      const stop = new AbortController();
      const timer = setTimeout(() => stop.abort(), waitMs);
      try {
        const answer = await fetch(this.address + 'api/games', {
          method: 'POST', body: tape, headers: {'Content-Type': 'text/plain'}, signal: stop.signal,
        });
        const text = await answer.text();
        if (answer.status === 200 || answer.status === 201) {
          const games = JSON.parse(text).games;
          const last = games[games.length - 1];
          // A flight already on the board stays its first flyer's, whatever name it was sent under.
          return {kept: false, line: !last ? 'Sent: the board already has these games.'
              : last.known ? `Sent: rank ${last.rank} on the board, flown first by ${last.name} with ${last.score}.`
              : `Sent: rank ${last.rank} on the board, ${last.name} with ${last.score}.`};
        }
        // Only the board's own refusal ({"error": ...}) drops the tape; a proxy's 413 keeps it.
        if (answer.status === 400 || answer.status === 413 || answer.status === 422) {
          let refusal = null;
          try { refusal = JSON.parse(text).error; } catch (notJson) { /* not the board's */ }
          if (typeof refusal === 'string') return {kept: false, line: 'The board refused the tape: ' + refusal};
        }
        return {kept: true,
                line: ('Not sent: the board answered ' + answer.status + ' ' + answer.statusText).trim() + '.'};
      } catch (failure) {
        return {kept: true,
                line: stop.signal.aborted ? 'Not sent: the board did not answer within 30 seconds.'
                                          : 'Not sent: the board could not be reached (' +
                                            (failure.message || failure.name) + ').'};
      } finally {
        clearTimeout(timer);
      }
    },
  };

  sendBox.addEventListener('change', () => {
    sendBox.blur();  // the game's keys never toggle it
    board.sending = sendBox.checked;
    remember(board.sending);
    say(board.sending ? 'Each game\'s tape goes to the board at its game over.'
                      : 'Sending is off: no tape goes to the board.');
  });
  board.find();
  return board;
};
