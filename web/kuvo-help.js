// SPDX-License-Identifier: GPL-2.0-or-later
// The page's F1 help, its notices and the gamepad: the same help as the desktop's (help.json,
// written at build time from the one source both share, with the game's Korean texts in the
// game's own pixels), notices over the picture that fade after about two seconds, and a
// gamepad mapped as on the desktop. The help and the pad only ever add keys or hold them back;
// the game's own texts stay as the game draws them.
//
// For the tests: window.kuvoHelp.open, .notices (the texts shown), .padSource (a function
// returning gamepad-like objects, used in place of navigator.getGamepads()).
'use strict';

(function () {
  const NoticeMs = 1600;  // shown, then faded out (as kuvo-help.css says)
  const FadeMs = 400;
  const RepeatDelayMs = 500;  // a held direction repeats as a held key does
  const RepeatMs = 50;
  const StickThreshold = 0.5;

  const stage = document.getElementById('stage');
  const overlay = document.createElement('div');
  overlay.id = 'help';
  overlay.hidden = true;
  overlay.setAttribute('role', 'dialog');
  overlay.setAttribute('aria-label', 'Help');
  const noticeBox = document.createElement('div');
  noticeBox.id = 'notices';
  noticeBox.setAttribute('aria-live', 'polite');
  stage.append(overlay, noticeBox);

  const api = window.kuvoHelp = {
    open: false,
    notices: [],
    toggle,
    notice,
  };
  // The pads are looked at once a frame only while there is one: the page's sound shares the
  // main thread.
  let padSource = null;
  Object.defineProperty(api, 'padSource', {
    get: () => padSource,
    set: (source) => {
      padSource = source;
      watchPads();
    },
  });

  // ---- Notices ------------------------------------------------------------------------------
  function notice(text) {
    const item = document.createElement('div');
    item.className = 'notice';
    item.textContent = text;
    noticeBox.append(item);
    api.notices.push(text);
    setTimeout(() => item.classList.add('fading'), NoticeMs);
    setTimeout(() => {
      item.remove();
      api.notices.splice(api.notices.indexOf(text), 1);
    }, NoticeMs + FadeMs);
  }

  // ---- The help -------------------------------------------------------------------------------
  function element(tag, className, text) {
    const e = document.createElement(tag);
    if (className) e.className = className;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function keyTable(title, lines) {
    const section = element('section');
    section.append(element('h3', '', title));
    const table = element('table');
    for (const { keys, does } of lines) {
      const row = table.insertRow();
      row.insertCell().append(element('kbd', '', keys));
      row.insertCell().textContent = does;
    }
    section.append(table);
    return section;
  }

  // A Korean line in the game's glyphs: 16 rows of width / 8 bytes, bit 7 leftmost.
  function koreanLine(line) {
    const canvas = element('canvas', 'korean');
    canvas.width = line.width;
    canvas.height = 16;
    canvas.setAttribute('role', 'img');
    canvas.setAttribute('aria-label', line.korean);
    canvas.title = line.korean;
    const context = canvas.getContext('2d');
    const image = context.createImageData(line.width, 16);
    const pitch = line.width / 8;
    for (let y = 0; y < 16; ++y) {
      for (let x = 0; x < line.width; ++x) {
        const byte = parseInt(line.rows.substr(2 * (y * pitch + (x >> 3)), 2), 16);
        if (byte & (0x80 >> (x & 7))) image.data.fill(255, 4 * (y * line.width + x), 4 * (y * line.width + x) + 4);
      }
    }
    context.putImageData(image, 0, 0);
    return canvas;
  }

  function build(help) {
    const head = element('header');
    head.append(element('h2', '', help.title), element('span', 'closing', help.closing));
    const keys = element('div', 'columns');
    const left = element('div');
    left.append(keyTable('Game keys', help.gameKeys), keyTable('Gamepad', help.gamepad));
    keys.append(left, keyTable('Host keys', help.hostKeys));
    overlay.append(head, keys);
    for (const section of help.gloss) {
      const part = element('section', 'gloss');
      part.append(element('h3', '', section.title));
      const table = element('table');
      // Short lines (the status labels) two to a row, as the desktop lays them out.
      const perRow = section.lines.every((line) => line.width <= 12 * 8) ? 2 : 1;
      let row = null;
      section.lines.forEach((line, i) => {
        if (i % perRow === 0) row = table.insertRow();
        row.insertCell().append(koreanLine(line));
        row.insertCell().textContent = line.english;
      });
      part.append(table);
      overlay.append(part);
    }
  }

  function toggle(open = !api.open) {
    api.open = open;
    overlay.hidden = !open;
    fit();
  }

  // The help grows with the picture by whole factors, as the desktop's does: a line of text is
  // as high as the game's 16-pixel glyphs, each of their pixels a sharp square.
  function fit() {
    const scale = Math.max(1, Math.floor(stage.clientHeight / 480));
    overlay.style.fontSize = 13 * scale + 'px';
    overlay.style.lineHeight = 16 * scale + 'px';
    overlay.style.setProperty('--glyph-height', 16 * scale + 'px');
  }

  // Before the page's own key handling: F1 opens and closes the help (and never the browser's
  // own), and while it is open no key reaches the game.
  function onKeyDown(event) {
    const plain = !event.ctrlKey && !event.altKey && !event.metaKey && !event.shiftKey;
    if (plain && (event.code === 'F1' || (api.open && event.code === 'Escape'))) {
      if (!event.repeat) toggle();
    } else if (!api.open) {
      return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
  }

  // ---- The gamepad ----------------------------------------------------------------------------
  // The standard mapping's buttons, as the desktop maps them.
  const Buttons = [
    { index: 0, code: 'Enter', key: 'Enter' },    // A
    { index: 1, code: 'Escape', key: 'Escape' },  // B
    { index: 9, code: 'Space', key: ' ' },        // Start
    { index: 8, help: true },                     // Back
  ];
  const Directions = [
    { button: 12, axis: 1, sign: -1, code: 'ArrowUp' },
    { button: 13, axis: 1, sign: 1, code: 'ArrowDown' },
    { button: 14, axis: 0, sign: -1, code: 'ArrowLeft' },
    { button: 15, axis: 0, sign: 1, code: 'ArrowRight' },
  ];
  const held = new Map();  // what each pad held at the last look, and when a direction repeats

  function press(code, key = code) {
    window.dispatchEvent(new KeyboardEvent('keydown', { code, key, bubbles: true, cancelable: true }));
  }

  function pressed(pad, index) {
    const button = pad.buttons[index];
    return Boolean(button && (button.pressed || button.value > 0.5));
  }

  function pollPad(pad, now) {
    const before = held.get(pad.index) || { buttons: new Set(), repeat: new Map() };
    const buttons = new Set();
    for (const b of Buttons) {
      if (!pressed(pad, b.index)) continue;
      buttons.add(b.index);
      if (before.buttons.has(b.index)) continue;
      if (b.help) toggle(); else press(b.code, b.key);
    }
    const repeat = new Map();
    for (const d of Directions) {
      const axis = pad.axes[d.axis] || 0;
      if (!pressed(pad, d.button) && axis * d.sign < StickThreshold) continue;
      let due = before.repeat.get(d.code);
      if (due === undefined) {
        press(d.code);
        due = now + RepeatDelayMs;
      } else if (now >= due) {
        press(d.code);
        due = now + RepeatMs;
      }
      repeat.set(d.code, due);
    }
    held.set(pad.index, { buttons, repeat });
  }

  function pads() {
    if (api.padSource) return api.padSource();
    return navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
  }

  let watching = false;

  function pollPads() {
    const now = performance.now();
    const connected = pads().filter((pad) => pad && pad.connected !== false);
    for (const pad of connected) pollPad(pad, now);
    watching = connected.length > 0;
    if (watching) requestAnimationFrame(pollPads);
  }

  function watchPads() {
    if (watching) return;
    watching = true;
    requestAnimationFrame(pollPads);
  }

  // ---- Start ----------------------------------------------------------------------------------
  // The hint once the game is on screen.
  function hintWhenRunning(hint) {
    const wait = setInterval(() => {
      if (!window.kuvo || window.kuvo.state !== 'running' || window.kuvo.pictures === 0) return;
      clearInterval(wait);
      notice(hint);
    }, 100);
  }

  window.addEventListener('keydown', onKeyDown, true);
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  window.addEventListener('gamepadconnected', (event) => {
    notice('gamepad: ' + event.gamepad.id);
    watchPads();
  });
  fetch('help.json').then((response) => response.json()).then((help) => {
    build(help);
    hintWhenRunning(help.hint);
  }, (error) => console.warn('no help: ' + error));
  watchPads();  // a pad held before the page loaded is connected already
})();
