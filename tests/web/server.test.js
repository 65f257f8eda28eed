// SPDX-License-Identifier: GPL-2.0-or-later
// The site's file server under requests a careless or hostile client sends: real requests
// against the started server, for every answer it gives, and its refusal to start without a
// site folder.
//   node server.test.js WORK
'use strict';

const assert = require('assert');
const childProcess = require('child_process');
const fs = require('fs');
const http = require('http');
const path = require('path');
const test = require('node:test');
const { startServer } = require('../../web/server.js');

const work = path.resolve(process.argv[2]);
const serveScript = path.join(__dirname, '..', '..', 'web', 'serve.js');
fs.mkdirSync(work, { recursive: true });

// A site with a file of each kind served, a sub-folder, and links in and out of it.
function plantSite() {
  const root = path.join(work, 'server-site');
  fs.rmSync(root, { recursive: true, force: true });
  fs.mkdirSync(path.join(root, 'icons'), { recursive: true });
  fs.writeFileSync(path.join(work, 'outside.txt'), 'outside the site\n');
  const files = {
    'index.html': '<!DOCTYPE html>', 'kuvo.js': '1', 'kuvo.wasm': '\0asm', 'kuvo.css': 'a{}',
    'kuvo.webmanifest': '{}', 'icons/kuvo-192.png': 'png', 'KUVO.DAT': 'data',
  };
  for (const [name, text] of Object.entries(files)) fs.writeFileSync(path.join(root, name), text);
  fs.symlinkSync('/etc/passwd', path.join(root, 'passwd'));
  fs.symlinkSync('/etc', path.join(root, 'etc'));
  fs.symlinkSync(path.join(work, 'outside.txt'), path.join(root, 'outside.txt'));
  fs.symlinkSync('kuvo.css', path.join(root, 'style.css'));
  return root;
}

// One raw request: the path goes out exactly as written.
function request(url, method, requestPath) {
  return new Promise((resolve, reject) => {
    const target = new URL(url);
    const req = http.request({
      host: target.hostname, port: target.port, method, path: requestPath, agent: false,
    }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({
        status: response.statusCode, headers: response.headers,
        body: Buffer.concat(chunks).toString('latin1'),
      }));
    });
    req.on('error', reject);
    req.end();
  });
}

const Cases = [
  // method, path, status, type, body
  ['GET', '/', 200, 'text/html; charset=utf-8', '<!DOCTYPE html>'],
  ['GET', '/index.html?seed=42', 200, 'text/html; charset=utf-8', '<!DOCTYPE html>'],
  ['GET', '/kuvo.js', 200, 'text/javascript; charset=utf-8', '1'],
  ['GET', '/kuvo.wasm', 200, 'application/wasm', '\0asm'],
  ['GET', '/kuvo.webmanifest', 200, 'application/manifest+json', '{}'],
  ['GET', '/icons/kuvo-192.png', 200, 'image/png', 'png'],
  ['GET', '/KUVO.DAT', 200, 'application/octet-stream', 'data'],
  ['GET', '/style.css', 200, 'text/css; charset=utf-8', 'a{}'],  // a link inside the site
  ['HEAD', '/kuvo.js', 200, 'text/javascript; charset=utf-8', ''],
  ['GET', '/%', 400],
  ['GET', '/%zz', 400],
  ['GET', '/%E0%A4%A', 400],
  ['GET', '/%00', 400],
  ['GET', '/kuvo.js%00.png', 400],
  ['GET', '/passwd', 404],
  ['GET', '/etc/passwd', 404],
  ['GET', '/outside.txt', 404],
  ['GET', '/../outside.txt', 404],
  ['GET', '/%2e%2e/outside.txt', 404],
  ['GET', '/icons/%2e%2e/%2e%2e/outside.txt', 404],
  ['GET', '/%2Fetc%2Fpasswd', 404],
  ['GET', '/icons', 404],
  ['GET', '/missing.js', 404],
];

test('each request gets the answer it deserves', async () => {
  const root = plantSite();
  const server = await startServer(root);
  try {
    for (const [method, requestPath, status, type, body] of Cases) {
      const got = await request(server.url, method, requestPath);
      const what = `${method} ${requestPath}`;
      assert.strictEqual(got.status, status, what);
      if (type !== undefined) {
        assert.strictEqual(got.headers['content-type'], type, what);
        assert.strictEqual(got.body, body, what);
      }
      assert.ok(!got.body.includes('root:'), `${what} shows no password file`);
    }
    for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS', 'PATCH']) {
      const got = await request(server.url, method, '/index.html');
      assert.strictEqual(got.status, 405, method);
      assert.strictEqual(got.headers.allow, 'GET, HEAD', method);
    }
  } finally {
    await server.close();
  }
});

test('the server goes on answering after the bad requests', async () => {
  const server = await startServer(plantSite());
  try {
    for (const bad of ['/%', '/%00', '/passwd']) await request(server.url, 'GET', bad);
    assert.strictEqual((await request(server.url, 'GET', '/kuvo.css')).status, 200);
  } finally {
    await server.close();
  }
});

test('make serve without a site folder stops at once and says why', () => {
  const missing = path.join(work, 'no-such-site');
  for (const [site, reason] of [[missing, 'no site folder'],
    [path.join(plantSite(), 'kuvo.js'), 'is not a folder']]) {
    const run = childProcess.spawnSync(process.execPath, [serveScript, site, '0'],
      { encoding: 'utf8', timeout: 10000 });
    assert.strictEqual(run.status, 1, run.stderr);
    assert.match(run.stderr, new RegExp(`^serve: .*${reason}`), run.stderr);
    assert.ok(run.stderr.includes(site), run.stderr);
  }
});
