// SPDX-License-Identifier: GPL-2.0-or-later
// The program's exits on bad data in the page: for each case the native build was run with
// (a data file missing, or empty), a site with the same data files shows the same standard
// output and exit code in the page, in place of the picture.
'use strict';

const fs = require('fs');
const path = require('path');
const test = require('node:test');
const c = require('./common.js');

const DataFiles = ['KUVO.DAT', 'Ascii.Fnt', 'GHan10.Fnt', 'Kuvo.BGM'];

function cases() {
  return fs.readFileSync(path.join(c.reference, 'exits.tsv'), 'latin1').trim().split('\n')
    .map((line) => {
      const [name, code, output] = line.split('\t');
      return { name, exitCode: Number(code), output: output.replace(/\\n/g, '\n') };
    });
}

// The site with the case's data files in place of its own.
function siteFor(name) {
  const root = path.join(c.work, 'sites', name);
  fs.rmSync(root, { recursive: true, force: true });
  fs.mkdirSync(root, { recursive: true });
  fs.cpSync(c.site, root, { recursive: true, filter: (from) => !DataFiles.includes(path.basename(from)) });
  const data = path.join(c.work, 'cases', name);
  for (const file of fs.readdirSync(data)) {
    fs.copyFileSync(path.join(data, file), path.join(root, file));
  }
  return root;
}

for (const expected of cases()) {
  test(`the page with ${expected.name}`, async () => {
    await c.withBrowser({}, async (browser, server) => {
      const page = await c.driver.openGame(browser, server.url);
      await c.expectEnd(page, expected);
    }, siteFor(expected.name));
  });
}
