// SPDX-License-Identifier: GPL-2.0-or-later
// The page's side of the browser host: the data files, the canvas, the keys, the sound, full
// screen, saved pictures and the program's end. The program's side is platform/web/WebHost.cpp.
//
// Query parameters: seed=N fixes the map (as --seed N does on the desktop); tap=S records the
// first S seconds that reach the audio output, for the tests (window.kuvo.tapped);
// renderer=2d draws on a 2D canvas in place of WebGL, audio=script plays through a script node
// in place of the audio worklet (the paths a browser without them takes).
'use strict';

(function () {
  const DataFiles = ['KUVO.DAT', 'Ascii.Fnt', 'GHan10.Fnt', 'Kuvo.BGM'];
  const Width = 640;
  const Height = 480;

  const params = new URLSearchParams(location.search);
  const stage = document.getElementById('stage');
  const picture = KuvoPicture.create(document.getElementById('screen'), params.get('renderer'));
  const canvas = picture.canvas;
  const textScreen = document.getElementById('text-screen');
  const soundNote = document.getElementById('sound-note');
  const fullscreenButton = document.getElementById('fullscreen');

  // What the page knows, for whoever looks (the tests do).
  const kuvo = window.kuvo = {
    state: 'loading',   // loading, running, ended, failed
    exitCode: null,
    output: '',         // the program's standard output, as text
    pictures: 0,        // pictures shown on the canvas
    showMs: 0,          // time the canvas took to take them
    renderer: picture.name,  // webgl2, webgl or 2d
    sound: 'off',       // off (no Web Audio), waiting (for a gesture), running
    missing: [],        // data files the site does not have
    offline: 'off',     // the offline copy: off, registering, ready, failed
    siteVersion: document.querySelector('meta[name="kuvo-version"]').content,
    // The sound's own: its path (worklet or script), the times it ran dry after it began and
    // the silence played in their place, and with tap=S the samples heard (a Float32Array)
    // and how much of it is filled.
    get soundPath() { return soundFigures.path; },
    get underruns() { return soundFigures.underruns; },
    get starvedSamples() { return soundFigures.starvedSamples; },
    get tapped() { return soundFigures.tapped; },
    get tappedSamples() { return soundFigures.tappedSamples; },
    // The picture on the canvas, as R, G, B, A bytes from the top row.
    readPicture: () => picture.readRgba(),
    figures: () => ({
      runningMs: runtimeReady ? Module._kuvo_running_ms() : 0,
      frames: runtimeReady ? Module._kuvo_frames() : 0,
      pictures: runtimeReady ? Module._kuvo_pictures() : 0,
      audioMs: runtimeReady ? Module._kuvo_audio_ms() : 0,
      audioSamples: runtimeReady ? Module._kuvo_audio_samples() : 0,
    }),
  };
  let runtimeReady = false;

  // ---- Text: standard output and the end ----------------------------------------------------
  function showText(on) {
    textScreen.hidden = !on;
    canvas.hidden = on;
    fitToWindow();
  }

  function write(bytes) {
    // The program's messages are ASCII; a DOS line end is CR LF.
    const text = Array.from(bytes, (b) => String.fromCharCode(b)).join('').replace(/\r/g, '');
    kuvo.output += text;
    textScreen.textContent = kuvo.output;
  }

  function programEnded(code) {
    kuvo.exitCode = code;
    kuvo.state = 'ended';
    textScreen.textContent = kuvo.output +
      '\nThe program has ended (exit code ' + code + '). Reload the page to play again.\n';
    showText(true);
    if (sound) sound.close();
    sound = null;
    updateSoundNote();
  }

  function failed(what) {
    kuvo.state = 'failed';
    textScreen.textContent = kuvo.output + '\nThe program stopped: ' + what + '\n';
    showText(true);
  }

  // ---- The picture ----------------------------------------------------------------------------
  function showPicture(indices, colours, graphics) {
    const start = performance.now();
    picture.show(indices, colours, graphics);
    kuvo.pictures += 1;
    kuvo.showMs += performance.now() - start;
  }

  function displayOpened(open) {
    showText(!open);
  }

  const layout = KuvoLayout.create({
    stage, bar: document.getElementById('bar'), keys: document.getElementById('keys'),
    toggle: document.getElementById('keys-toggle'), textScreen,
    pictures: () => [canvas, textScreen],
  });
  const fitToWindow = () => layout.fit();

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen();
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen().catch(() => {});
    }
  }

  // ---- Saved pictures: indexed PNGs, the palette's 6-bit values expanded to 8 bits ----------
  const CrcTable = Array.from({ length: 256 }, (_, n) => {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
    return c >>> 0;
  });

  function pngChunk(type, data) {
    const chunk = new Uint8Array(12 + data.length);
    const view = new DataView(chunk.buffer);
    view.setUint32(0, data.length);
    for (let i = 0; i < 4; ++i) chunk[4 + i] = type.charCodeAt(i);
    chunk.set(data, 8);
    let crc = 0xFFFFFFFF;
    for (let i = 4; i < 8 + data.length; ++i) crc = CrcTable[(crc ^ chunk[i]) & 0xFF] ^ (crc >>> 8);
    view.setUint32(8 + data.length, (crc ^ 0xFFFFFFFF) >>> 0);
    return chunk;
  }

  async function indexedPng(indices, palette) {
    const header = new Uint8Array(13);
    const view = new DataView(header.buffer);
    view.setUint32(0, Width);
    view.setUint32(4, Height);
    header.set([8, 3, 0, 0, 0], 8);  // 8 bits, palette colour, deflate, no filter, no interlace
    const rows = new Uint8Array((Width + 1) * Height);  // each row after its filter byte 0
    for (let y = 0; y < Height; ++y) rows.set(indices.subarray(y * Width, (y + 1) * Width), y * (Width + 1) + 1);
    const zlib = await new Response(new Blob([rows]).stream().pipeThrough(new CompressionStream('deflate'))).arrayBuffer();
    return new Blob([
      new Uint8Array([137, 80, 78, 71, 13, 10, 26, 10]), pngChunk('IHDR', header),
      pngChunk('PLTE', palette), pngChunk('IDAT', new Uint8Array(zlib)), pngChunk('IEND', new Uint8Array(0)),
    ], { type: 'image/png' });
  }

  let savedPictures = 0;

  // The picture at 1 x, as kuvo-0001.png, kuvo-0002.png, ... (the browser keeps earlier ones).
  async function savePicture() {
    if (!runtimeReady || kuvo.state !== 'running') return;
    const buffer = Module._malloc(Width * Height + 768);
    let indices = null;
    let palette = null;
    if (Module._kuvo_picture(buffer, buffer + Width * Height)) {
      indices = Module.HEAPU8.slice(buffer, buffer + Width * Height);
      palette = Module.HEAPU8.slice(buffer + Width * Height, buffer + Width * Height + 768);
    }
    Module._free(buffer);
    if (!indices) return;
    const blob = await indexedPng(indices, palette);
    savedPictures += 1;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = 'kuvo-' + String(savedPictures).padStart(4, '0') + '.png';
    document.body.appendChild(link);
    link.click();
    link.remove();
    if (window.kuvoHelp) window.kuvoHelp.notice('saved ' + link.download);
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // ---- Keys -----------------------------------------------------------------------------------
  // Keys the browser keeps for itself even when the PC keyboard has them too.
  const BrowserKeys = new Set(['F5', 'F11', 'F12']);

  function onKeyDown(event) {
    startSound();
    if (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter')) {
      event.preventDefault();
      if (!event.repeat) toggleFullscreen();
      return;
    }
    if (event.ctrlKey && event.code === 'F5') {
      event.preventDefault();
      if (!event.repeat) savePicture();
      return;
    }
    if (!runtimeReady || kuvo.state !== 'running') return;
    const modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
      (event.altKey ? 4 : 0) | (event.getModifierState('CapsLock') ? 8 : 0);
    const taken = Module.ccall('kuvo_key_down', 'number', ['string', 'number'],
      [event.code, modifiers]);
    if (taken && !event.ctrlKey && !event.metaKey && !BrowserKeys.has(event.code)) {
      event.preventDefault();
    }
  }

  // ---- Sound ----------------------------------------------------------------------------------
  let sound = null;
  let soundFigures = { path: null, underruns: 0, starvedSamples: 0, tapped: null, tappedSamples: 0 };
  let renderBuffer = 0;
  let renderBufferSamples = 0;
  const tapSamples = params.has('tap') ? Math.round(Number(params.get('tap')) * KuvoSound.RateHz) : 0;

  // The next `count` samples of the machine's sound, or null while the program is not running.
  function render(count) {
    if (!runtimeReady || kuvo.state !== 'running') return null;
    if (renderBufferSamples < count) {
      if (renderBuffer !== 0) Module._free(renderBuffer);
      renderBuffer = Module._malloc(2 * count);
      renderBufferSamples = count;
    }
    Module._kuvo_render_audio(renderBuffer, count);
    return new Int16Array(Module.HEAPU8.buffer, renderBuffer, count);
  }

  function startSound() {
    const ctx = sound && sound.ctx;
    if (ctx && ctx.state === 'suspended' && kuvo.state !== 'ended') {
      ctx.resume().then(updateSoundNote, () => {});
    }
  }

  function updateSoundNote() {
    const ctx = sound && sound.ctx;
    kuvo.sound = !ctx ? 'off' : ctx.state === 'running' ? 'running' : 'waiting';
    soundNote.hidden = kuvo.sound !== 'waiting';
  }

  // ---- Start ----------------------------------------------------------------------------------
  // Each data file the site has goes into the program's current folder; one it lacks stays
  // missing, and the program says so as it would on the desktop.
  async function loadDataFiles() {
    const files = await Promise.all(DataFiles.map(async (name) => {
      const response = await fetch(name, { cache: 'no-cache' }).catch(() => null);
      return { name, bytes: response && response.ok ? new Uint8Array(await response.arrayBuffer()) : null };
    }));
    for (const { name, bytes } of files) {
      if (bytes) {
        FS.writeFile(name, bytes);
      } else {
        kuvo.missing.push(name);
      }
    }
  }

  const seed = params.get('seed');
  window.Module = {
    arguments: seed !== null && /^\d+$/.test(seed) ? ['--seed', seed] : [],
    page: { showPicture, displayOpened, write, programEnded },
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    preRun: [() => {
      addRunDependency('data files');
      loadDataFiles().then(() => removeRunDependency('data files'),
        (error) => failed('the data files did not load (' + error + ')'));
    }],
    onRuntimeInitialized: () => {
      runtimeReady = true;
      kuvo.state = 'running';
      // Every file of this version is in by now: the offline copy cannot mix two of them.
      KuvoOffline.start(kuvo);
    },
    onAbort: (what) => failed(String(what)),
  };

  showText(true);
  KuvoSound.create({ render, tapSamples, onState: () => updateSoundNote(), path: params.get('audio') })
    .then((created) => {
      sound = created;
      if (created) soundFigures = created.figures;
      updateSoundNote();
    }, (error) => console.warn('no sound: ' + error.message));
  updateSoundNote();
  window.addEventListener('keydown', onKeyDown);
  window.addEventListener('pointerdown', startSound);
  window.addEventListener('resize', fitToWindow);
  document.addEventListener('fullscreenchange', fitToWindow);
  fullscreenButton.addEventListener('click', () => {
    toggleFullscreen();
    fullscreenButton.blur();
  });
  fitToWindow();
})();
