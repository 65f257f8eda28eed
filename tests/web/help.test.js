// SPDX-License-Identifier: GPL-2.0-or-later
// The page's F1 help, its notices and the gamepad: the start-up hint, the help with the
// desktop's content (the gloss beside the game's Korean in the game's pixels), no key reaching
// the game while it is open, and a synthetic gamepad that walks the party, opens the menu and
// the help.
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const test = require('node:test');
const c = require('./common.js');

const Seed = 42;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function helpState(page) {
  return page.evaluate(() => ({
    open: window.kuvoHelp.open,
    shown: !document.getElementById('help').hidden,
    text: document.getElementById('help').textContent,
    korean: Array.from(document.querySelectorAll('#help canvas.korean'), (k) => k.title),
  }));
}

test('F1 help and notices', async () => {
  const help = JSON.parse(fs.readFileSync(path.join(c.site, 'help.json'), 'utf8'));
  const map = c.referencePicture('map.rgb');
  await c.withBrowser({}, async (browser, server) => {
    const page = await c.driver.openGame(browser, server.url, `seed=${Seed}`);
    await c.waitForEqualPicture(page, 'the map', map);
    await c.driver.waitForState(page, () => window.kuvoHelp.notices.includes('F1: help'),
      'the start-up hint');
    await c.driver.waitForState(page, () => window.kuvoHelp.notices.length === 0,
      'the hint to fade', 5000);

    await page.keyboard.press('F1');
    let state = await helpState(page);
    assert.ok(state.open && state.shown, 'F1 opens the help');
    const lines = help.gloss.flatMap((s) => s.lines);
    assert.deepStrictEqual(state.korean, lines.map((l) => l.korean));
    for (const line of lines) assert.ok(state.text.includes(line.english), line.english);
    for (const k of [...help.gameKeys, ...help.hostKeys, ...help.gamepad]) {
      assert.ok(state.text.includes(k.keys) && state.text.includes(k.does), k.keys);
    }
    // The desktop's own keys are not offered where the page has none of them.
    assert.ok(!state.text.includes('Ctrl+F6'));

    // Keys of the game go nowhere while the help is open: no step, no menu.
    for (const key of ['ArrowRight', 'ArrowDown', 'Space', 'Enter']) await page.keyboard.press(key);
    await sleep(500);
    assert.strictEqual(c.differences(await c.driver.canvasRgb(page), map).count, 0);
    await page.keyboard.press('Escape');
    state = await helpState(page);
    assert.ok(!state.open && !state.shown, 'Esc closes the help');
    await sleep(300);
    assert.strictEqual(c.differences(await c.driver.canvasRgb(page), map).count, 0,
      'the Esc that closed the help opened no menu');
    await page.keyboard.press('F1');
    await page.keyboard.press('F1');
    assert.ok(!(await helpState(page)).open, 'F1 closes it too');

    // Ctrl+F5 says on the page what it saved.
    await page.keyboard.down('Control');
    await page.keyboard.press('F5');
    await page.keyboard.up('Control');
    await c.driver.waitForState(page, () => window.kuvoHelp.notices.includes('saved kuvo-0001.png'),
      'the saved notice');
  });
});

test('a gamepad walks the party, opens the menu and the help', async () => {
  const colours = c.palette();
  const frame = colours[c.FrameColour];
  const map = c.referencePicture('map.rgb');
  await c.withBrowser({}, async (browser, server) => {
    const page = await c.driver.openGame(browser, server.url, `seed=${Seed}`);
    let picture = await c.waitForEqualPicture(page, 'the map', map);
    // A pad in the standard mapping, its buttons and axes set from the test.
    await page.evaluate(() => {
      const pad = window.testPad = {
        index: 0, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
        buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })),
      };
      window.kuvoHelp.padSource = () => [pad];
    });
    // Held for `ms`, then let go: a button by its index, or an axis ('axis 1') pushed to 0.9.
    const set = (control, down) => page.evaluate((what, on) => {
      const [kind, index] = what.split(' ');
      if (kind === 'axis') window.testPad.axes[index] = on ? 0.9 : 0;
      else window.testPad.buttons[index] = { pressed: on, value: on ? 1 : 0 };
    }, control, down);
    const hold = async (control, ms = 150) => {
      await set(control, true);
      await sleep(ms);
      await set(control, false);
      await sleep(150);
    };

    // The D-pad and the stick each take a step.
    for (const [what, control] of [['D-pad right', 'button 15'], ['the stick down', 'axis 1']]) {
      const before = picture;
      await hold(control);
      picture = await c.waitForPicture(page, `a step by ${what}`,
        (rgb) => c.differences(rgb, before).count > 0);
    }
    // Held, a direction repeats as a held key does, after a delay; a short press is one key.
    await page.evaluate(() => {
      window.leftKeys = 0;
      window.addEventListener('keydown', (e) => { if (e.code === 'ArrowLeft') ++window.leftKeys; });
    });
    await hold('button 14', 150);
    assert.strictEqual(await page.evaluate(() => window.leftKeys), 1);
    await hold('button 14', 1000);
    const repeated = await page.evaluate(() => window.leftKeys) - 1;
    assert.ok(repeated >= 5 && repeated <= 12, `${repeated} keys for a one-second hold`);

    // B is Esc: the command menu; B again closes it.
    await hold('button 1');
    await c.waitForPicture(page, 'the command menu',
      (rgb) => c.frameFaults(rgb, c.MenuBox, frame).length === 0);
    await hold('button 1');
    await c.waitForPicture(page, 'the menu closed',
      (rgb) => c.frameFaults(rgb, c.MenuBox, frame).length > 0);

    // Back is F1.
    await hold('button 8');
    assert.ok((await helpState(page)).open, 'Back opens the help');
    await hold('button 8');
    assert.ok(!(await helpState(page)).open, 'Back closes it');
  });
});
