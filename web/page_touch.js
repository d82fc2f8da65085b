// The controls of a touch screen: the four arrows, Enter and Esc as buttons, and a text
// field that brings up the device's own keyboard for the name. Each one gives the game
// the key events a keyboard would (held, a button repeats as a held key does), so the
// game, its tapes and its timing cannot tell them from keys. They show on a touch screen
// (or once the page is touched) and leave the keyboard working beside them. A finger
// slid from one arrow onto another steers the new way; a word the device keyboard
// composes (its suggestions) reaches the game once, as the text it commits.
'use strict';

window.trenchTouch = function (page) {
  const show = () => document.body.classList.add('touch');
  if (window.matchMedia && window.matchMedia('(any-pointer: coarse)').matches) show();
  window.addEventListener('touchstart', show, {once: true, passive: true});

  const key = (type, code, text) => {
    window.dispatchEvent(new KeyboardEvent(type, {code, key: text, bubbles: true, cancelable: true}));
  };
  // A touch is a gesture that lets the sound start, on its release as browsers count it.
  const letSoundStart = () => page.audio.resume();

  // The name field keeps one invisible character, so that the device keyboard's delete
  // key always has something to delete: whatever is typed becomes key strokes, and the
  // field is set back.
  const field = document.getElementById('touch-name');
  const rest = '\u200b';

  // Each finger holds the button under it, within one group of buttons: sliding onto
  // another lets go of the first and presses the second.
  for (const group of document.querySelectorAll('.touch-controls')) {
    const holding = new Map();  // pointer -> the button it holds
    const under = (event) => {
      const found = document.elementFromPoint(event.clientX, event.clientY);
      const button = found && found.closest('[data-code]');
      return button && group.contains(button) ? button : null;
    };
    const press = (button) => {
      button.classList.add('pressed');
      key('keydown', button.dataset.code, button.dataset.key || button.dataset.code);
    };
    const release = (button) => {
      button.classList.remove('pressed');
      key('keyup', button.dataset.code, button.dataset.key || button.dataset.code);
    };
    const held = (button) => [...holding.values()].includes(button);
    const follow = (event, button) => {
      const before = holding.get(event.pointerId) || null;
      if (before === button) return;
      if (button) holding.set(event.pointerId, button);
      else holding.delete(event.pointerId);
      if (before && !held(before)) release(before);
      if (button && button !== before && [...holding.values()].filter((b) => b === button).length === 1) {
        press(button);
      }
    };
    group.addEventListener('pointerdown', (event) => {
      const button = under(event);
      if (!button) return;
      event.preventDefault();  // no focus, no text selection, no zoom
      // Enter and Esc end the typing: the device keyboard goes away, the picture is seen.
      if (button.dataset.code === 'Enter' || button.dataset.code === 'Escape') field.blur();
      group.setPointerCapture(event.pointerId);  // the moves come here wherever the finger goes
      follow(event, button);
    });
    group.addEventListener('pointermove', (event) => {
      if (holding.has(event.pointerId)) follow(event, under(event));
    });
    const end = (event) => {
      if (!holding.has(event.pointerId)) return;
      follow(event, null);
      letSoundStart();
    };
    group.addEventListener('pointerup', end);
    group.addEventListener('pointercancel', end);
    group.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // The caret after the invisible character, where a delete deletes it.
  const reset = () => {
    field.value = rest;
    field.setSelectionRange(1, 1);
  };
  field.value = rest;
  field.addEventListener('focus', () => setTimeout(reset));
  // While the device keyboard composes a word, the field is left alone; the text it
  // commits is typed once, at the end.
  let composing = false;
  field.addEventListener('compositionstart', () => { composing = true; });
  field.addEventListener('compositionend', () => {
    composing = false;
    typeWhatChanged();
  });
  field.addEventListener('input', (event) => {
    if (composing || event.isComposing) return;
    typeWhatChanged();
  });
  function typeWhatChanged() {
    const typed = field.value;
    if (!typed.includes(rest)) {
      key('keydown', 'Backspace', 'Backspace');
      key('keyup', 'Backspace', 'Backspace');
    }
    for (const character of typed.replaceAll(rest, '')) {
      key('keydown', '', character);
      key('keyup', '', character);
    }
    reset();
    letSoundStart();
  }
  // The device keyboard's Enter (and Esc) reach the game as keys already; the field only
  // keeps its text out of any form.
  field.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') field.blur();
  });
};
