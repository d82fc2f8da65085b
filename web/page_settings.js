// The settings panel: the keys (the bindings of the game's keys and mute), the volume,
// reduced flashing and the pause when the page is left, as the settings file's lines.
// They are kept in this browser (page.js passes them to the game before the address's
// own), checked by the game's own reader, so that the panel refuses what the desktop
// refuses with the same message, and take effect as the game starts again. Usable with
// the keyboard (a dialog: Tab between its fields, Esc closes it) and by touch.
'use strict';

window.trenchSettings = function (page) {
  const panel = document.getElementById('settings-panel');
  const form = document.getElementById('settings-form');
  const problems = document.getElementById('settings-problems');
  const open = document.getElementById('open-settings');
  const volumeShown = document.getElementById('settings-volume-shown');
  const field = (name) => form.elements.namedItem(name);

  // The panel's words for a line's value, and back.
  const shownAs = (input, value) => {
    if (input.type === 'checkbox') input.checked = value === 'yes';
    else input.value = value;
  };
  const lineOf = (input) => (input.type === 'checkbox' ? (input.checked ? 'yes' : 'no') : input.value.trim());

  function fill(use) {
    for (const name of page.panelNames) {
      const input = field(name);
      const now = page.settingsNow[name];
      if (input && now) shownAs(input, use === 'defaults' ? now.fallback : now.value);
    }
    volumeShown.textContent = field('volume').value;
    problems.textContent = '';
  }

  page.panelOpen = () => panel.open;
  let byPointer = false;  // opened by a click or a tap: the focus goes back to the game
  panel.addEventListener('close', () => {
    if (byPointer) setTimeout(() => open.blur());
  });
  open.addEventListener('click', (event) => {
    byPointer = event.detail > 0;
    if (!page.checkSetting) {
      page.note('The settings can be changed once the game has started.');
      return;
    }
    fill('now');
    panel.showModal();
  });
  field('volume').addEventListener('input', () => { volumeShown.textContent = field('volume').value; });
  document.getElementById('settings-defaults').addEventListener('click', () => fill('defaults'));
  document.getElementById('settings-cancel').addEventListener('click', () => panel.close());

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    const lines = page.panelNames.map((name) => [name, lineOf(field(name))]);
    const refused = lines.map(([name, value]) => page.checkSetting(name, value)).filter((text) => text);
    if (refused.length > 0) {
      problems.textContent = 'Setting refused: ' + refused.join('; ');
      return;
    }
    for (const [name, value] of lines) {
      // A setting as it is by default is not kept, so that a new default applies.
      page.keepSetting(name, value === page.settingsNow[name].fallback ? null : value);
    }
    panel.close();
    location.reload();
  });
};
