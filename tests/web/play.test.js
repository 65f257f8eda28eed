// SPDX-License-Identifier: GPL-2.0-or-later
// A whole game in the page with real key presses: the map of a seed as the native build draws
// it, a walk, the command menu (the same picture, its frame on the same pixels), the status
// window, and quit, after which the page shows the program's end. Once with the picture drawn
// through WebGL, and once in a browser without WebGL, where the page draws on a 2D canvas.
'use strict';

const assert = require('assert');
const test = require('node:test');
const c = require('./common.js');

const Seed = 42;  // the seed of the reference pictures drawn by the desktop build

for (const { webgl, renderer } of [{ webgl: true, renderer: 'webgl2' }, { webgl: false, renderer: '2d' }]) {
  test(`a whole game in the page, drawn by ${renderer}`, async () => {
    const colours = c.palette();
    const frame = colours[c.FrameColour];
    const map = c.referencePicture('map.rgb');
    const menu = c.referencePicture('menu.rgb');
    await c.withBrowser({ webgl }, async (browser, server) => {
      const page = await c.driver.openGame(browser, server.url, `seed=${Seed}`);
      const title = await page.title();
      assert.strictEqual(title, 'Kuvo');
      assert.strictEqual(await page.evaluate(() => window.kuvo.renderer), renderer);

      // The map of that seed, pixel for pixel as the desktop build draws it.
      let picture = await c.waitForEqualPicture(page, 'the map of the native build', map);

      // Each arrow turns the view character and moves on its stride: the picture changes.
      for (const key of ['ArrowRight', 'ArrowDown']) {
        const before = picture;
        await page.keyboard.press(key);
        picture = await c.waitForPicture(page, `the view after ${key}`,
          (rgb) => c.differences(rgb, before).count > 0);
      }

      // The command menu over the last frame: the native build's picture after the same keys.
      await page.keyboard.press('Escape');
      picture = await c.waitForEqualPicture(page, 'the command menu of the native build', menu);
      assert.deepStrictEqual(c.frameFaults(picture, c.MenuBox, frame), []);

      // Line 2 is the status window: the name and the four values over the map.
      await page.keyboard.press('ArrowDown');
      picture = await c.waitForPicture(page, 'the highlight on line 2',
        (rgb) => c.differences(rgb, menu).count > 0);
      await page.keyboard.press('Enter');
      picture = await c.waitForPicture(page, 'the status window', (rgb) => {
        const [names, values] = c.statusPixels(rgb, colours);
        return names >= 20 && values >= 50 && c.frameFaults(rgb, c.MenuBox, frame).length > 0;
      });

      // Quit through line 5 (Down skips the dimmed line 3): the page shows the end.
      await page.keyboard.press('Escape');
      await c.waitForPicture(page, 'the command menu',
        (rgb) => c.frameFaults(rgb, c.MenuBox, frame).length === 0);
      let last = await c.driver.canvasRgb(page);
      for (let line = 0; line < 3; ++line) {
        const before = last;
        await page.keyboard.press('ArrowDown');
        last = await c.waitForPicture(page, 'the highlight moving down',
          (rgb) => c.differences(rgb, before).count > 0);
      }
      await page.keyboard.press('Enter');
      await c.expectEnd(page, { exitCode: 0, output: 'Initializing Map...\n' });
    });
  });
}
