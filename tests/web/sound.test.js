// SPDX-License-Identifier: GPL-2.0-or-later
// The sound in the page: what reaches the audio output, tapped in the page's own audio graph,
// is the song, sample for sample as the native build renders it, through the audio worklet and
// through the script node a page without one falls back to; and without the relaxed autoplay
// policy the page asks for a gesture and starts the sound on one.
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const test = require('node:test');
const c = require('./common.js');

const RateHz = 49716;
const TapSeconds = 5;

function native() {
  const bytes = fs.readFileSync(path.join(c.reference, 'song.raw'));
  return new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length / 2);
}

function firstSound(samples) {
  const at = samples.findIndex((s) => s !== 0);
  return at < 0 ? samples.length : at;
}

async function listen(query, path) {
  return c.withBrowser({ autoplay: true }, async (browser, server) => {
    const page = await c.driver.openGame(browser, server.url, `tap=${TapSeconds}${query}`);
    await c.driver.waitForState(page, () => window.kuvo.sound === 'running', 'the sound');
    assert.strictEqual(await page.evaluate(() => window.kuvo.soundPath), path);
    await c.driver.waitForState(page, () => window.kuvo.tappedSamples === window.kuvo.tapped.length,
      'the tapped seconds', (TapSeconds + 20) * 1000);
    const base64 = await page.evaluate(() => {
      const ints = new Int16Array(window.kuvo.tapped.length);
      window.kuvo.tapped.forEach((v, i) => { ints[i] = Math.round(v * 32768); });
      const bytes = new Uint8Array(ints.buffer);
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      }
      return btoa(text);
    });
    const bytes = Buffer.from(base64, 'base64');
    const underruns = await page.evaluate(() => window.kuvo.underruns);
    return { heard: new Int16Array(bytes.buffer, bytes.byteOffset, bytes.length / 2), underruns };
  });
}

// What was heard against the native render: the faults, none when it is the song exactly.
function compare(heard, expected) {
  const faults = [];
  let peak = 0;
  let squares = 0;
  for (const s of heard) {
    peak = Math.max(peak, Math.abs(s));
    squares += s * s;
  }
  const rmsDb = 20 * Math.log10(Math.sqrt(squares / heard.length) / 32768);
  // Not silence: a song at its usual level.
  if (!(peak > 2000 && rmsDb > -40)) faults.push(`peak ${peak}, RMS ${rmsDb.toFixed(1)} dBFS`);
  // The tap hears the song late by the page's start and the blocks held ahead of the output
  // (more on a busy machine); after that delay, every sample.
  const delay = firstSound(heard) - firstSound(expected);
  if (delay < 0 || delay > RateHz) faults.push(`the song starts ${delay} samples late`);
  const length = Math.max(0, Math.min(heard.length - delay, expected.length));
  if (length < (TapSeconds - 1) * RateHz) faults.push(`only ${length} samples to compare`);
  let differing = 0;
  let firstDifference = -1;
  for (let i = 0; i < length; ++i) {
    if (heard[i + delay] !== expected[i]) {
      if (firstDifference < 0) firstDifference = i;
      ++differing;
    }
  }
  if (differing > 0) faults.push(`${differing} samples differ, the first at ${firstDifference}`);
  console.log(`compared ${length} samples (${(length / RateHz).toFixed(2)} s) after a delay of ` +
    `${delay}: ${differing} differ; peak ${peak}, RMS ${rmsDb.toFixed(1)} dBFS`);
  return faults;
}

for (const { path: soundPath, query } of [{ path: 'worklet', query: '' }, { path: 'script', query: '&audio=script' }]) {
  test(`the audio graph delivers the song as the native build renders it, through the ${soundPath}`, async () => {
    const expected = native();
    // A page starved of time by a loaded machine loses a buffer on its way to the output; a
    // fault of the build shows on every run, so a second run settles which it was.
    const attempts = [];
    for (let attempt = 1; attempt <= 2; ++attempt) {
      const { heard, underruns } = await listen(query, soundPath);
      fs.writeFileSync(path.join(c.work, `heard-${soundPath}-${attempt}.raw`), Buffer.from(heard.buffer));
      const faults = compare(heard, expected);
      if (faults.length === 0) return;
      attempts.push(`run ${attempt}: ${faults.join('; ')} (${underruns} underruns)`);
    }
    assert.fail(attempts.join('\n'));
  });
}

test('without autoplay the page asks for a key or click and starts the sound on one', async () => {
  await c.withBrowser({}, async (browser, server) => {
    const page = await c.driver.openGame(browser, server.url);
    await c.driver.waitForState(page, () => window.kuvo.pictures > 0, 'a picture');
    const before = await page.evaluate(() => ({
      sound: window.kuvo.sound,
      note: document.getElementById('sound-note').hidden ? null :
        document.getElementById('sound-note').textContent,
      samples: window.kuvo.figures().audioSamples,
    }));
    assert.deepStrictEqual(before, {
      sound: 'waiting', note: 'press a key or click to start the sound', samples: 0,
    });
    await page.mouse.click(5, 5);
    await c.driver.waitForState(page, () => window.kuvo.sound === 'running' &&
      window.kuvo.figures().audioSamples > 0, 'the sound after a click');
    assert.ok(await page.evaluate(() => document.getElementById('sound-note').hidden));
  });
});
