// SPDX-License-Identifier: GPL-2.0-or-later
// A small static file server on 127.0.0.1 for the site, for the tests and for make serve.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const ContentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};

// Serves the files of `root` (no folders below it) on 127.0.0.1, at `port` or a free one.
async function startServer(root, port = 0) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname).slice(1) ||
      'index.html';
    const file = path.join(root, path.basename(name));
    fs.readFile(file, (error, bytes) => {
      if (error || path.basename(name) !== name) {
        response.writeHead(404, { 'Content-Type': 'text/plain' });
        response.end('not found');
        return;
      }
      response.writeHead(200, {
        'Content-Type': ContentTypes[path.extname(file)] || 'application/octet-stream',
        'Cache-Control': 'no-cache',
      });
      response.end(bytes);
    });
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

module.exports = { startServer };
