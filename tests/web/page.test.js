// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the game: the picture scaled by whole factors with sharp pixels, the largest
// that fits below the page's bar (the key legend folding away where it would cost a scale), full screen
// from the button and from Alt+Enter, and Ctrl+F5 saving the picture as an indexed PNG; the
// host keys never reach the game.
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const test = require('node:test');
const c = require('./common.js');

const Seed = 42;

// An 8-bit PNG as { width, height, colourType, rgb }.
function decodePng(bytes) {
  assert.deepStrictEqual([...bytes.subarray(0, 8)], [137, 80, 78, 71, 13, 10, 26, 10]);
  let at = 8;
  let header = null;
  let palette = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') header = { width: body.readUInt32BE(0), height: body.readUInt32BE(4), depth: body[8], colourType: body[9] };
    if (type === 'PLTE') palette = body;
    if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  assert.strictEqual(header.depth, 8);
  const channels = { 0: 1, 2: 3, 3: 1, 6: 4 }[header.colourType];
  const stride = header.width * channels;
  const raw = zlib.inflateSync(Buffer.concat(data));
  const pixels = Buffer.alloc(stride * header.height);
  for (let y = 0; y < header.height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const v = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const cc = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      const p = a + b - cc;
      const paeth = Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - cc) ? a
        : Math.abs(p - b) <= Math.abs(p - cc) ? b : cc;
      const predictor = [0, a, b, (a + b) >> 1, paeth][filter];
      pixels[y * stride + x] = (v + predictor) & 0xFF;
    }
  }
  const rgb = Buffer.alloc(header.width * header.height * 3);
  for (let i = 0; i < header.width * header.height; ++i) {
    if (header.colourType === 3) {
      palette.copy(rgb, 3 * i, 3 * pixels[i], 3 * pixels[i] + 3);
    } else {
      pixels.copy(rgb, 3 * i, channels * i, channels * i + 3);
    }
  }
  return { width: header.width, height: header.height, colourType: header.colourType, rgb };
}

async function waitForFile(dir, name, timeoutMs = 10000) {
  const end = Date.now() + timeoutMs;
  const file = path.join(dir, name);
  while (!fs.existsSync(file)) {
    if (Date.now() > end) throw new Error(`no ${name} in ${dir}: ${fs.readdirSync(dir)}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return fs.readFileSync(file);
}

test('the picture is scaled by the largest whole factor that fits, with sharp pixels', async () => {
  await c.withBrowser({}, async (browser, server) => {
    const page = await c.driver.openGame(browser, server.url, `seed=${Seed}`);
    await c.driver.waitForState(page, () => window.kuvo.pictures > 0, 'a picture');
    // legend: shown below the picture, or folded behind the bar's Keys button.
    const layouts = [
      { width: 900, height: 700, scale: 1, legend: 'below' },
      { width: 1280, height: 1024, scale: 2, legend: 'folded' },
      { width: 1400, height: 1200, scale: 2, legend: 'below' },
      { width: 1920, height: 1080, scale: 2, legend: 'below' },
      { width: 2000, height: 1700, scale: 3, legend: 'below' },
    ];
    for (const { width, height, scale, legend } of layouts) {
      await page.setViewport({ width, height });
      // The size alone may already be right (1280 x 1024 and 1400 x 1200 are both 2 x): wait
      // for the page's own resize to have laid the legend out too.
      await page.waitForFunction((w, folded) => {
        const keys = document.getElementById('keys').getBoundingClientRect();
        return document.getElementById('screen').getBoundingClientRect().width === w &&
          (keys.height === 0) === folded;
      }, { timeout: 5000 }, 640 * scale, legend === 'folded').catch(() => {});
      const shown = await page.evaluate(() => {
        const canvas = document.getElementById('screen');
        const box = canvas.getBoundingClientRect();
        const keys = document.getElementById('keys').getBoundingClientRect();
        return {
          width: box.width, height: box.height, bottom: box.bottom,
          centre: box.left + box.width / 2, page: document.documentElement.clientWidth / 2,
          rendering: getComputedStyle(canvas).imageRendering,
          legend: keys.height === 0 ? 'folded' : keys.top >= box.bottom ? 'below' : 'over',
          legendBottom: keys.bottom,
          toggle: !document.getElementById('keys-toggle').hidden,
        };
      });
      assert.strictEqual(shown.width, 640 * scale, `${width} x ${height}`);
      assert.strictEqual(shown.height, 480 * scale, `${width} x ${height}`);
      assert.ok(Math.abs(shown.centre - shown.page) <= 1, 'centred');
      assert.strictEqual(shown.rendering, 'pixelated');
      assert.ok(shown.bottom <= height, `the whole picture in the ${width} x ${height} window`);
      assert.strictEqual(shown.legend, legend, `${width} x ${height}`);
      assert.strictEqual(shown.toggle, legend === 'folded', 'the Keys button only for a folded legend');
      if (legend === 'below') assert.ok(shown.legendBottom <= height, 'the legend in the window');
    }

    // A folded legend opens over the picture from the bar, and folds again.
    await page.setViewport({ width: 1280, height: 1024 });
    await page.click('#keys-toggle');
    const opened = await page.evaluate(() => ({
      legend: document.getElementById('keys').getBoundingClientRect().height > 0,
      width: document.getElementById('screen').getBoundingClientRect().width,
    }));
    assert.deepStrictEqual(opened, { legend: true, width: 1280 });
    await page.click('#keys-toggle');
    assert.strictEqual(await page.evaluate(() =>
      document.getElementById('keys').getBoundingClientRect().height), 0);
  });
});

test('host keys: full screen and a saved picture, never keys for the game', async () => {
  const downloads = path.join(c.work, 'downloads');
  fs.rmSync(downloads, { recursive: true, force: true });
  fs.mkdirSync(downloads, { recursive: true });
  await c.withBrowser({}, async (browser, server) => {
    const page = await c.driver.openGame(browser, server.url, `seed=${Seed}`);
    const session = await page.createCDPSession();
    await session.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
    const map = await c.waitForEqualPicture(page, 'the map', c.referencePicture('map.rgb'));
    const fullscreen = () => page.evaluate(() => document.fullscreenElement &&
      document.fullscreenElement.id);

    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await c.driver.waitForState(page, () => document.fullscreenElement !== null, 'full screen');
    assert.strictEqual(await fullscreen(), 'stage');
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await c.driver.waitForState(page, () => document.fullscreenElement === null, 'a window again');
    // The button lies outside the picture that fills the screen: Alt+Enter leaves again.
    await page.click('#fullscreen');
    await c.driver.waitForState(page, () => document.fullscreenElement !== null, 'full screen');
    await page.keyboard.down('Alt');
    await page.keyboard.press('Enter');
    await page.keyboard.up('Alt');
    await c.driver.waitForState(page, () => document.fullscreenElement === null, 'a window again');

    await page.keyboard.down('Control');
    await page.keyboard.press('F5');
    await page.keyboard.up('Control');
    const png = decodePng(await waitForFile(downloads, 'kuvo-0001.png'));
    assert.deepStrictEqual([png.width, png.height, png.colourType], [640, 480, 3]);
    assert.strictEqual(c.differences(png.rgb, map).count, 0, 'the PNG is the picture');
    assert.strictEqual(await page.evaluate(() => window.kuvo.state), 'running', 'no reload');

    // Had Enter reached the game, the party would have taken a turn: the picture is the same.
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.strictEqual(c.differences(await c.driver.canvasRgb(page), map).count, 0);
  });
});
