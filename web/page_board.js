// Sends the game's tapes to a score board: the board that serves the page (at its
// /play/), or the one the address names (?board=URL). At every game over the tape of the
// session so far goes to the board in the background, and the line below the picture
// says "sending", the rank the board gives, or why the tape could not be sent; the game
// itself never waits for it. The player can turn the sending off, and the choice is
// remembered in this browser.
'use strict';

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

    async send(tape) {
      say('Sending the tape to the board...');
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
          say(!last ? 'Sent: the board already has these games.'
              : last.known ? `Sent: rank ${last.rank} on the board, flown first by ${last.name} with ${last.score}.`
              : `Sent: rank ${last.rank} on the board, ${last.name} with ${last.score}.`);
        } else if (answer.status === 400 || answer.status === 422) {
          say('The board refused the tape: ' + text.split('\n')[0]);
        } else {
          say(('Not sent: the board answered ' + answer.status + ' ' + answer.statusText).trim() + '.');
        }
      } catch (failure) {
        say(stop.signal.aborted ? 'Not sent: the board did not answer within 30 seconds.'
                                : 'Not sent: the board could not be reached (' +
                                  (failure.message || failure.name) + ').');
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
