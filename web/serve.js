// SPDX-License-Identifier: GPL-2.0-or-later
// Serves the site on 127.0.0.1 for a local look: node web/serve.js SITE [PORT]
'use strict';

const path = require('path');

// The server is the one the tests use; it needs no package from the registry.
const { startServer } = require('./server.js');

const site = path.resolve(process.argv[2] || 'build-web');
const port = Number(process.argv[3] || 8000);
startServer(site, port).then((server) => {
  console.log(`Serving ${site} on ${server.url} (Ctrl+C stops)`);
}, (error) => {
  console.error(`serve: ${error.message}`);
  process.exit(1);
});
