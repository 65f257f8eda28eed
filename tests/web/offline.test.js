// SPDX-License-Identifier: GPL-2.0-or-later
// The page as an installed app: Chromium's own installability check passes, the game starts
// again with the server gone once the page has been loaded, and a new build of the site is
// what the page shows on the load after the one that found it.
'use strict';

const assert = require('assert');
const fs = require('fs');
const path = require('path');
const test = require('node:test');
const c = require('./common.js');

const Seed = 42;

async function openAndKeep(browser, url) {
  const page = await c.driver.openGame(browser, url, `seed=${Seed}`);
  await c.driver.waitForState(page, () => window.kuvo.offline === 'ready', 'the offline copy');
  // The first load was fetched before the worker existed; from here on it answers the page.
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 10000 });
  return page;
}

test('Chromium finds the site installable', async () => {
  await c.withBrowser({}, async (browser, server) => {
    const page = await openAndKeep(browser, server.url);
    const session = await page.createCDPSession();
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, []);
    const manifest = await session.send('Page.getAppManifest');
    assert.deepStrictEqual(manifest.errors, []);
  });
});

test('once loaded, the game starts again without the server', async () => {
  await c.withBrowser({}, async (browser, server) => {
    const page = await openAndKeep(browser, server.url);
    await server.close();
    await page.reload({ waitUntil: 'load' });
    await c.waitForEqualPicture(page, 'the map without the server', c.referencePicture('map.rgb'));
    assert.deepStrictEqual(await page.evaluate(() => window.kuvo.missing), []);
    // The audio thread's script came from the copy too.
    await c.driver.waitForState(page, () => window.kuvo.soundPath !== null, 'the sound path');
    assert.strictEqual(await page.evaluate(() => window.kuvo.soundPath), 'worklet');
  });
});

test('a new build of the site shows on the load after the one that found it', async () => {
  const root = path.join(c.work, 'sites', 'update');
  fs.rmSync(root, { recursive: true, force: true });
  fs.cpSync(c.site, root, { recursive: true });
  const version = (page) => page.evaluate(() => window.kuvo.siteVersion);
  await c.withBrowser({}, async (browser, server) => {
    const page = await openAndKeep(browser, server.url);
    const old = await version(page);
    assert.match(old, /^\d+\.\d+\.\d+-[0-9a-f]{12}$/);

    // The next build: another version in the page and in the worker.
    for (const file of ['index.html', 'kuvo-sw.js']) {
      const name = path.join(root, file);
      fs.writeFileSync(name, fs.readFileSync(name, 'utf8').replaceAll(old, 'next-build'));
    }
    await page.reload({ waitUntil: 'load' });
    assert.strictEqual(await version(page), old, 'this load still comes whole from the old copy');
    await page.waitForFunction(async () => {
      const names = await caches.keys();
      return names.length === 1 && names[0] === 'kuvo-next-build';
    }, { timeout: 20000, polling: 100 });
    await page.reload({ waitUntil: 'load' });
    assert.strictEqual(await version(page), 'next-build');
    await c.waitForEqualPicture(page, 'the map of the new build', c.referencePicture('map.rgb'));
  }, root);
});
