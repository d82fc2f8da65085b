// The controls of a touch screen: the four arrows, Enter and Esc as buttons, and a text
// field that brings up the device's own keyboard for the name. Each one gives the game
// the key events a keyboard would (held, a button repeats as a held key does), so the
// game, its tapes and its timing cannot tell them from keys. They show on a touch screen
// (or once the page is touched) and leave the keyboard working beside them.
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

  for (const button of document.querySelectorAll('[data-code]')) {
    const {code} = button.dataset;
    const text = button.dataset.key || code;
    let held = null;  // the pointer holding the button down
    const release = (event) => {
      if (held !== event.pointerId) return;
      held = null;
      button.classList.remove('pressed');
      key('keyup', code, text);
      letSoundStart();
    };
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();  // no focus, no text selection, no zoom
      // Enter and Esc end the typing: the device keyboard goes away, the picture is seen.
      if (code === 'Enter' || code === 'Escape') field.blur();
      if (held !== null) return;
      held = event.pointerId;
      button.setPointerCapture(event.pointerId);
      button.classList.add('pressed');
      key('keydown', code, text);
    });
    button.addEventListener('pointerup', release);
    button.addEventListener('pointercancel', release);
    button.addEventListener('contextmenu', (event) => event.preventDefault());
  }

  // The caret after the invisible character, where a delete deletes it.
  const reset = () => {
    field.value = rest;
    field.setSelectionRange(1, 1);
  };
  field.value = rest;
  field.addEventListener('focus', () => setTimeout(reset));
  field.addEventListener('input', () => {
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
  });
  // The device keyboard's Enter (and Esc) reach the game as keys already; the field only
  // keeps its text out of any form.
  field.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') field.blur();
  });
};
