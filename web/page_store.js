// The page's files: the player's score table in IndexedDB, where it outlives the page,
// and every other file (the recorded tape) in the page's memory. The game's side is
// src/platform/web/browser_file_store.cpp.
//
// Two tabs that finish a game at once must both keep their scores, on any origin: so
// the lock of a file lives in IndexedDB too (Web Locks exist only on secure origins).
// A lock is a lease taken in one read-write transaction; it lapses by itself if the tab
// that took it is closed, and a table is written only while its lock is still the
// writer's own, in the same transaction, so a writer whose lease lapsed and was taken
// over writes nothing. Where the browser keeps no data for the page, or stops keeping
// it, the table lives on in memory and the page says so.
'use strict';

window.trenchStore = function (note) {
  const retryMs = 15;  // how often a waiting tab looks at the lock again
  const tab = Math.random().toString(36).slice(2) + Date.now().toString(36);
  const lockKey = (name) => 'lock of ' + name;

  const lockLost = new Error('another tab took the lock of the file');

  const files = {
    memory: new Map(),  // name -> Uint8Array: the files the page keeps only while open
    lastKept: new Map(),  // name -> Uint8Array: what IndexedDB held when last read or written
    db: null,
    taken: null,
    failure: '',
    held: new Map(),  // lock number -> {name, owner}; owner null when IndexedDB is not used
    nextLock: 1,
    waitingForLock: 0,  // the game waits for another tab's lock (the tests look)
    // How long a lock lasts unless let go: shorter than the game's wait for a lock (2 s),
    // so that a lock left by a closed tab never makes a game over fail; a table is
    // rewritten in milliseconds.
    leaseMs: 1500,

    async open() {
      try {
        if (typeof indexedDB !== 'object' || indexedDB === null) throw new Error('no IndexedDB');
        this.db = await new Promise((resolve, reject) => {
          const opening = indexedDB.open('trench', 1);
          opening.onupgradeneeded = () => opening.result.createObjectStore('files');
          opening.onsuccess = () => resolve(opening.result);
          opening.onerror = () => reject(opening.error || new Error('it would not open'));
        });
        this.db.onversionchange = () => this.lose(new Error('a newer page took the storage over'));
        this.db.onclose = () => this.lose(new Error('the browser closed the storage'));
      } catch (failure) {
        this.db = null;
        note('This browser keeps no data for this page (' + reason(failure) + '): your scores ' +
             'last until the page is closed.');
      }
    },

    // One transaction on the files: `act(store, outcome, transaction)` makes its requests
    // and may set outcome.value, the promise's value once the transaction is complete.
    // Their handlers go through outcome.then, so that a failure in one aborts the
    // transaction instead of escaping.
    transact(mode, act) {
      return new Promise((resolve, reject) => {
        const outcome = {value: undefined, lost: false, failure: null};
        let transaction;
        outcome.then = (request, handle) => {
          request.onsuccess = () => {
            try {
              handle(request.result);
            } catch (failure) {
              outcome.failure = failure;
              transaction.abort();
            }
          };
        };
        try {
          transaction = this.db.transaction('files', mode, {durability: 'strict'});
          act(transaction.objectStore('files'), outcome, transaction);
        } catch (failure) {
          reject(failure);
          return;
        }
        transaction.oncomplete = () => resolve(outcome.value);
        transaction.onabort = () => reject(outcome.lost ? lockLost : outcome.failure || transaction.error ||
                                           new Error('the transaction was aborted'));
      });
    },

    async get(name) {
      const stored = await this.transact('readonly', (store, outcome) => {
        outcome.then(store.get(name), (stored) => { outcome.value = stored; });
      });
      return stored ? new Uint8Array(stored) : null;
    },

    // Gives up IndexedDB for the rest of the page's life: what it held goes on in memory.
    lose(failure) {
      if (!this.db) return;
      for (const [name, bytes] of this.lastKept) {
        if (!this.memory.has(name)) this.memory.set(name, bytes);
      }
      try {
        this.db.close();
      } catch (ignored) {
        // closed already
      }
      this.db = null;
      note('This browser stopped keeping data for this page (' + reason(failure) + '): your ' +
           'scores last until the page is closed.');
    },

    // A file's length, its bytes waiting in `taken`; -1: no such file (the game then
    // takes its packed copy).
    async read(name, kept) {
      let bytes = this.memory.get(name);
      if (!bytes && kept && this.db) {
        try {
          bytes = await this.get(name);
          if (bytes) this.lastKept.set(name, bytes);
        } catch (failure) {
          this.lose(failure);
          bytes = this.memory.get(name);
        }
      }
      if (!bytes) return -1;
      this.taken = bytes;
      return bytes.length;
    },

    // 0: done; 1: not done, another tab took over the lock this one held.
    async replace(name, bytes, kept) {
      if (kept && this.db) {
        const lock = [...this.held.values()].find((h) => h.name === name && h.owner);
        try {
          await this.transact('readwrite', (store, outcome, transaction) => {
            if (!lock) {
              store.put(bytes.buffer, name);
              return;
            }
            outcome.then(store.get(lockKey(name)), (lease) => {
              if (!lease || lease.owner !== lock.owner) {
                outcome.lost = true;
                transaction.abort();
                return;
              }
              store.put(bytes.buffer, name);
            });
          });
          this.lastKept.set(name, bytes);
          return 0;
        } catch (failure) {
          if (failure === lockLost) {
            this.failure = failure.message;
            return 1;
          }
          this.lose(failure);
        }
      }
      this.memory.set(name, bytes);
      return 0;
    },

    // The lock of `name` for every tab: its number once held, 0 when it was not got
    // within the time.
    async lock(name, timeoutMs) {
      const number = this.nextLock++;
      const owner = tab + ' ' + number;
      const deadline = performance.now() + timeoutMs;
      let waiting = false;
      try {
        while (this.db) {
          let taken;
          try {
            taken = await this.transact('readwrite', (store, outcome) => {
              outcome.then(store.get(lockKey(name)), (lease) => {
                if (lease && lease.until > Date.now()) return;
                store.put({owner, until: Date.now() + this.leaseMs}, lockKey(name));
                outcome.value = true;
              });
            });
          } catch (failure) {
            this.lose(failure);
            break;
          }
          if (taken) {
            this.held.set(number, {name, owner});
            return number;
          }
          if (performance.now() >= deadline) return 0;
          if (!waiting) this.waitingForLock += 1;
          waiting = true;
          await new Promise((resolve) => setTimeout(resolve, retryMs));
        }
      } finally {
        if (waiting) this.waitingForLock -= 1;
      }
      // In memory the file is this tab's alone.
      this.held.set(number, {name, owner: null});
      return number;
    },

    unlock(number) {
      const lock = this.held.get(number);
      this.held.delete(number);
      if (!lock || !lock.owner || !this.db) return;
      this.transact('readwrite', (store, outcome) => {
        outcome.then(store.get(lockKey(lock.name)), (lease) => {
          if (lease && lease.owner === lock.owner) store.delete(lockKey(lock.name));
        });
      }).catch((failure) => this.lose(failure));
    },
  };

  function reason(failure) {
    return (failure && (failure.message || failure.name)) || String(failure);
  }

  return files;
};
