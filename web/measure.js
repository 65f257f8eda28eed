// SPDX-License-Identifier: GPL-2.0-or-later
// The page's own figures in headless Chromium: what a picture costs the program (its running
// time between two of its waits, drawing and handing the picture to the canvas) and what a
// second of sound costs the audio callback.
//   node web/measure.js SITE [SECONDS]
'use strict';

const path = require('path');
const driver = require('./driver.js');

(async () => {
  const site = path.resolve(process.argv[2] || 'build-web');
  const seconds = Number(process.argv[3] || 10);
  const server = await driver.startServer(site);
  const chromium = await driver.launchBrowser({ autoplay: true });
  try {
    const page = await driver.openGame(chromium.browser, server.url, 'seed=42');
    await driver.waitForState(page, () => window.kuvo.sound === 'running', 'the sound');
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const f = await page.evaluate(() => ({ ...window.kuvo.figures(), showMs: window.kuvo.showMs }));
    const audioSeconds = f.audioSamples / 49716;
    console.log(`browser: ${(f.runningMs / f.pictures).toFixed(3)} ms a picture ` +
      `(${f.pictures} pictures; of that ${(f.showMs / f.pictures).toFixed(3)} ms handing it to ` +
      `the canvas), sound ${(f.audioMs / audioSeconds).toFixed(2)} ms a second of audio ` +
      `(${audioSeconds.toFixed(1)} s)`);
  } finally {
    await chromium.close();
    await server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
