// SPDX-License-Identifier: GPL-2.0-or-later
// Shared by the browser tests: the command line (SITE WORK), the site's palette, pictures as
// 640 x 480 RGB bytes, and waiting for the canvas to show something.
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const driver = require('../../web/driver.js');

const Width = 640;
const Height = 480;
const site = path.resolve(process.argv[2]);
const work = path.resolve(process.argv[3]);
const reference = path.join(work, 'reference');

// The menu as the game lays it out on its 8 x 16 text grid, and the colours of its frame and
// of the status window's texts (gradients of eight steps).
const MenuBox = [240, 160, 399, 271];
const FrameColour = 15;
const NameColour = 160;
const ValueColour = 56;
const NameRows = [144, 159];
const ValueRows = [176, 239];
const StatusColumns = [256, 639];

function palette() {
  const data = fs.readFileSync(path.join(site, 'KUVO.DAT'));
  const dac = (v) => (v << 2) | (v >> 4);
  return Array.from({ length: 256 }, (_, i) =>
    [dac(data[3 * i]), dac(data[3 * i + 1]), dac(data[3 * i + 2])].join(','));
}

function pixel(rgb, x, y) {
  const at = 3 * (y * Width + x);
  return [rgb[at], rgb[at + 1], rgb[at + 2]].join(',');
}

// Pixels where two pictures differ, with the first few for the report.
function differences(a, b) {
  let count = 0;
  const first = [];
  for (let i = 0; i < Width * Height; ++i) {
    if (a[3 * i] !== b[3 * i] || a[3 * i + 1] !== b[3 * i + 1] || a[3 * i + 2] !== b[3 * i + 2]) {
      if (first.length < 5) first.push([i % Width, Math.floor(i / Width)]);
      ++count;
    }
  }
  return { count, first };
}

// Pixels of the two pixel thick frame around `box` that do not show `colour`.
function frameFaults(rgb, box, colour) {
  const faults = [];
  for (let inset = 0; inset < 2; ++inset) {
    const [left, top, right, bottom] = box.map((v, i) => (i < 2 ? v + inset : v - inset));
    for (let x = left; x <= right; ++x) {
      for (const y of [top, bottom]) if (pixel(rgb, x, y) !== colour) faults.push([x, y]);
    }
    for (let y = top + 1; y < bottom; ++y) {
      for (const x of [left, right]) if (pixel(rgb, x, y) !== colour) faults.push([x, y]);
    }
  }
  return faults;
}

function countColours(rgb, [left, top, right, bottom], colours) {
  let n = 0;
  for (let y = top; y <= bottom; ++y) {
    for (let x = left; x <= right; ++x) if (colours.has(pixel(rgb, x, y))) ++n;
  }
  return n;
}

function gradient(colours, base) {
  return new Set(colours.slice(base, base + 8));
}

// Ink pixels of the status window's name line and value lines.
function statusPixels(rgb, colours) {
  const [left, right] = StatusColumns;
  return [
    countColours(rgb, [left, NameRows[0], right, NameRows[1]], gradient(colours, NameColour)),
    countColours(rgb, [left, ValueRows[0], right, ValueRows[1]], gradient(colours, ValueColour)),
  ];
}

// Reads the canvas until `predicate(rgb)` holds; fails with `what` after `timeoutMs`.
async function waitForPicture(page, what, predicate, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  let rgb = null;
  for (;;) {
    rgb = await driver.canvasRgb(page);
    if (predicate(rgb)) return rgb;
    if (Date.now() > end) {
      fs.writeFileSync(path.join(work, 'last-canvas.rgb'), rgb);
      const state = await page.evaluate(() => JSON.stringify(window.kuvo));
      throw new Error(`the page never showed ${what} (last canvas in last-canvas.rgb)\n` +
        `page: ${state}\nlog: ${page.kuvoLog.join('\n')}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// The given picture of the native build, and a check that the canvas comes to equal it.
function referencePicture(name) {
  return fs.readFileSync(path.join(reference, name));
}

async function waitForEqualPicture(page, what, expected) {
  try {
    return await waitForPicture(page, what, (rgb) => differences(rgb, expected).count === 0);
  } catch (error) {
    const last = fs.readFileSync(path.join(work, 'last-canvas.rgb'));
    const { count, first } = differences(last, expected);
    error.message += `\n${count} pixels differ from the native picture, first at ${JSON.stringify(first)}`;
    throw error;
  }
}

// Waits for the program's end and checks what the page shows then: the program's standard
// output on the text screen, in place of the picture, and its exit code.
async function expectEnd(page, { exitCode, output }) {
  await driver.waitForState(page, () => window.kuvo.state === 'ended', 'the end');
  const shown = await page.evaluate(() => ({
    exitCode: window.kuvo.exitCode,
    output: window.kuvo.output,
    text: document.getElementById('text-screen').textContent,
    textShown: !document.getElementById('text-screen').hidden,
    canvasShown: !document.getElementById('screen').hidden,
  }));
  assert.strictEqual(shown.output, output);
  assert.strictEqual(shown.exitCode, exitCode);
  assert.ok(shown.textShown && !shown.canvasShown, 'the text screen in place of the picture');
  assert.ok(shown.text.startsWith(output), shown.text);
  assert.ok(shown.text.includes(`The program has ended (exit code ${exitCode})`), shown.text);
}

// Runs `body(browser, server)` with a fresh browser and the site (or `root`) served.
async function withBrowser(options, body, root = site) {
  const server = await driver.startServer(root);
  const chromium = await driver.launchBrowser(options);
  try {
    return await body(chromium.browser, server);
  } finally {
    await chromium.close();
    await server.close();
  }
}

module.exports = {
  Width, Height, site, work, reference, MenuBox, FrameColour, driver, palette, pixel, differences,
  frameFaults, statusPixels, waitForPicture, referencePicture, waitForEqualPicture, expectEnd,
  withBrowser,
};
