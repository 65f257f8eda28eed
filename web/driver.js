// SPDX-License-Identifier: GPL-2.0-or-later
// Drives the site in the system's own headless Chromium through puppeteer-core, with a fresh
// profile, against the site served on 127.0.0.1. Nothing here downloads a browser.
'use strict';

const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');

const { startServer } = require('./server.js');

function findChromium() {
  if (process.env.KUVO_CHROMIUM) return process.env.KUVO_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    const candidate = path.join(dir, 'chromium');
    try {
      fs.accessSync(candidate, fs.constants.X_OK);
      return candidate;
    } catch (error) {
      // not in this folder
    }
  }
  throw new Error('chromium not found on PATH (set KUVO_CHROMIUM to its path)');
}

// A headless Chromium with a profile of its own, removed again by close(). `autoplay` lets
// pages start sound without a user gesture; `webgl` false takes WebGL away, as from a browser
// without it. Without a GPU, WebGL runs on Chromium's software rasterizer, which it now offers
// only when asked: the site is our own.
async function launchBrowser({ autoplay = false, webgl = true } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'kuvo-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  if (autoplay) args.push('--autoplay-policy=no-user-gesture-required');
  args.push(...(webgl ? ['--enable-unsafe-swiftshader'] : ['--disable-webgl', '--disable-webgl2']));
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args,
    userDataDir: profile,
  });
  return {
    browser,
    close: async () => {
      await browser.close();
      fs.rmSync(profile, { recursive: true, force: true });
    },
  };
}

// Opens the game's page; `query` is its query string without the '?'.
async function openGame(browser, siteUrl, query = '') {
  const page = await browser.newPage();
  await page.setViewport({ width: 1400, height: 1100 });
  const log = [];
  page.on('console', (message) => log.push(message.text()));
  page.on('pageerror', (error) => log.push('page error: ' + error.message));
  await page.goto(siteUrl + (query ? '?' + query : ''), { waitUntil: 'load' });
  page.kuvoLog = log;
  return page;
}

// Waits until `predicate(window.kuvo)` (a function source run in the page) holds.
async function waitForState(page, predicate, what, timeoutMs = 20000) {
  try {
    await page.waitForFunction(predicate, { timeout: timeoutMs, polling: 50 });
  } catch (error) {
    const state = await page.evaluate(() => JSON.stringify({
      state: window.kuvo.state, output: window.kuvo.output, pictures: window.kuvo.pictures,
      sound: window.kuvo.sound,
    }));
    throw new Error(`waiting for ${what}: ${error.message}\npage: ${state}\nlog: ${page.kuvoLog.join('\n')}`);
  }
}

// The canvas as 640 x 480 RGB bytes, read back through the page's renderer (WebGL or 2D).
async function canvasRgb(page) {
  const base64 = await page.evaluate(() => {
    const rgba = window.kuvo.readPicture();
    const rgb = new Uint8Array(rgba.length / 4 * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) {
      rgb[j] = rgba[i];
      rgb[j + 1] = rgba[i + 1];
      rgb[j + 2] = rgba[i + 2];
    }
    let text = '';
    for (let i = 0; i < rgb.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, rgb.subarray(i, i + 0x8000));
    }
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

module.exports = { startServer, launchBrowser, openGame, waitForState, canvasRgb };
