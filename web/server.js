// SPDX-License-Identifier: GPL-2.0-or-later
// A small static file server on 127.0.0.1 for the site, for the tests and for make serve.
// Whatever a request says, it only ever reads regular files that really lie inside the site
// folder: a path is resolved through every symbolic link before it is opened, and refused when
// it ends up outside.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');

const ContentTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
};
const Methods = 'GET, HEAD';

function answer(response, status, text, headers = {}) {
  response.writeHead(status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers });
  response.end(text + '\n');
}

// The path of the request inside the site ('index.html' for '/'), or an HTTP status that
// refuses it. A malformed escape or a NUL can name no file.
function requestedName(url) {
  let pathname;
  try {
    pathname = decodeURIComponent(new URL(url, 'http://site').pathname);
  } catch (error) {
    return 400;
  }
  if (pathname.includes('\0')) return 400;
  const name = pathname.replace(/^\/+/, '');
  return name === '' || name.endsWith('/') ? name + 'index.html' : name;
}

// The real path of `name` under `root` (itself a real path) when that is a regular file
// inside it; otherwise null.
async function resolveInside(root, name) {
  let real;
  try {
    real = await fs.promises.realpath(path.join(root, name));
  } catch (error) {
    return null;
  }
  if (!real.startsWith(root + path.sep)) return null;
  const stat = await fs.promises.stat(real).catch(() => null);
  return stat && stat.isFile() ? real : null;
}

async function handle(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    answer(response, 405, 'method not allowed', { Allow: Methods });
    return;
  }
  const name = requestedName(request.url);
  if (typeof name === 'number') {
    answer(response, name, 'bad request');
    return;
  }
  const file = await resolveInside(root, name);
  const bytes = file && await fs.promises.readFile(file).catch(() => null);
  if (!bytes) {
    answer(response, 404, 'not found');
    return;
  }
  response.writeHead(200, {
    'Content-Type': ContentTypes[path.extname(file)] || 'application/octet-stream',
    'Content-Length': bytes.length,
    'Cache-Control': 'no-cache',
  });
  response.end(request.method === 'HEAD' ? undefined : bytes);
}

// Serves the files of the folder `root` on 127.0.0.1, at `port` or a free one. Fails when
// `root` is no folder.
async function startServer(root, port = 0) {
  let realRoot;
  try {
    realRoot = await fs.promises.realpath(root);
  } catch (error) {
    throw new Error(`no site folder at ${root} (${error.code || error.message})`);
  }
  if (!(await fs.promises.stat(realRoot)).isDirectory()) {
    throw new Error(`${root} is not a folder`);
  }
  const server = http.createServer((request, response) => {
    handle(realRoot, request, response).catch(() => {
      if (!response.headersSent) answer(response, 500, 'internal error');
      else response.destroy();
    });
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', resolve);
  });
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((resolve) => {
      server.close(resolve);
      // A browser keeps its connections open; the server is gone only when they are.
      if (server.closeAllConnections) server.closeAllConnections();
    }),
  };
}

module.exports = { startServer };
