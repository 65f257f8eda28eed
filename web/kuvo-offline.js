// SPDX-License-Identifier: GPL-2.0-or-later
// Installs the site's service worker (kuvo-sw.js), which keeps the site for play without the
// network. Browsers allow one only in a secure context (https, or 127.0.0.1 and localhost);
// elsewhere the page simply loads from the network each time. It is registered once the
// program runs, when the page has fetched every file of its own version: a newer version found
// then is told to take over at once, and the next load is that version, whole.
'use strict';

window.KuvoOffline = (function () {
  // `kuvo.offline` says how far it got: off (no service worker here), registering, ready (this
  // page is kept for the next load without the network), or failed.
  function start(kuvo) {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) {
      kuvo.offline = 'off';
      return;
    }
    kuvo.offline = 'registering';
    const takeOver = (worker) => {
      if (worker && navigator.serviceWorker.controller) worker.postMessage('take-over');
    };
    navigator.serviceWorker.register('kuvo-sw.js').then((registration) => {
      takeOver(registration.waiting);
      registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        worker.addEventListener('statechange', () => {
          if (worker.state === 'installed') takeOver(worker);
        });
      });
      return navigator.serviceWorker.ready;
    }).then(() => {
      kuvo.offline = 'ready';
    }, (error) => {
      kuvo.offline = 'failed';
      console.warn('no offline copy: ' + error.message);
    });
  }

  return { start };
})();
