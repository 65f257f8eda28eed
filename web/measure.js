// SPDX-License-Identifier: GPL-2.0-or-later
// The page's own figures in headless Chromium: what a picture costs the program (its running
// time between two of its waits, over every frame it presented, with drawing and handing the
// new pictures to the canvas; from the start, and after the first SETTLE seconds) and what a
// second of sound costs, with the times the sound ran dry.
//   node web/measure.js SITE [SECONDS [QUERY [walk]]]
// QUERY is added to the page's address (renderer=2d, audio=script; - for none); with walk the
// party walks to and fro all the time, so that every picture is a new one.
'use strict';

const path = require('path');
const driver = require('./driver.js');

(async () => {
  const site = path.resolve(process.argv[2] || 'build-web');
  const seconds = Number(process.argv[3] || 10);
  const query = process.argv[4] && process.argv[4] !== '-' ? '&' + process.argv[4] : '';
  const walk = process.argv[5] === 'walk';
  const server = await driver.startServer(site);
  const chromium = await driver.launchBrowser({ autoplay: true });
  try {
    const page = await driver.openGame(chromium.browser, server.url, 'seed=42' + query);
    await driver.waitForState(page, () => window.kuvo.sound === 'running', 'the sound');
    // A page of an earlier build counted every frame as a picture.
    const figures = () => page.evaluate(() => {
      const f = window.kuvo.figures();
      return { ...f, frames: f.frames === undefined ? f.pictures : f.frames };
    });
    let walking = null;
    if (walk) {
      let step = 0;
      walking = setInterval(() => {
        page.keyboard.press(step++ % 8 < 4 ? 'ArrowRight' : 'ArrowLeft').catch(() => {});
      }, 60);
    }
    const settleSeconds = Math.min(2, seconds / 2);
    await new Promise((resolve) => setTimeout(resolve, settleSeconds * 1000));
    const settled = await figures();
    await new Promise((resolve) => setTimeout(resolve, (seconds - settleSeconds) * 1000));
    const f = await page.evaluate(() => ({ showMs: window.kuvo.showMs, renderer: window.kuvo.renderer,
      soundPath: window.kuvo.soundPath, underruns: window.kuvo.underruns,
      starved: window.kuvo.starvedSamples,
    }));
    Object.assign(f, await figures());
    if (walking) clearInterval(walking);
    const audioSeconds = f.audioSamples / 49716;
    console.log(`browser: ${(f.runningMs / f.frames).toFixed(3)} ms a picture ` +
      `(${f.frames} frames, ${f.pictures} of them new; ` +
      `${((f.runningMs - settled.runningMs) / (f.frames - settled.frames)).toFixed(4)} ms each ` +
      `after the first ${settleSeconds} s; handing the new ones to the ${f.renderer} ` +
      `canvas ${(f.showMs / Math.max(1, f.pictures)).toFixed(3)} ms each), ` +
      `sound ${(f.audioMs / audioSeconds).toFixed(2)} ms a second of audio ` +
      `(${audioSeconds.toFixed(1)} s through the ${f.soundPath}, ${f.underruns} underruns, ` +
      `${f.starved} samples of silence)`);
  } finally {
    await chromium.close();
    await server.close();
  }
})().catch((error) => {
  console.error(error);
  process.exit(1);
});
