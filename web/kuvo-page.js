// SPDX-License-Identifier: GPL-2.0-or-later
// The page's side of the browser host: the data files, the canvas, the keys, the sound, full
// screen, saved pictures and the program's end. The program's side is platform/web/WebHost.cpp.
//
// Query parameters: seed=N fixes the map (as --seed N does on the desktop); tap=S records the
// first S seconds that reach the audio output, for the tests (window.kuvo.tapped).
'use strict';

(function () {
  const DataFiles = ['KUVO.DAT', 'Ascii.Fnt', 'GHan10.Fnt', 'Kuvo.BGM'];
  const Width = 640;
  const Height = 480;
  const AudioBufferSamples = 4096;  // about 82 ms at the chip's 49,716 Hz

  const params = new URLSearchParams(location.search);
  const stage = document.getElementById('stage');
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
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
    sound: 'off',       // off (no Web Audio), waiting (for a gesture), running
    missing: [],        // data files the site does not have
    tapped: null,       // Float32Array of the samples heard, with tap=S
    tappedSamples: 0,   // how much of it is filled
    figures: () => ({
      runningMs: runtimeReady ? Module._kuvo_running_ms() : 0,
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
    if (audio) audio.close();
    audio = null;
    updateSoundNote();
  }

  function failed(what) {
    kuvo.state = 'failed';
    textScreen.textContent = kuvo.output + '\nThe program stopped: ' + what + '\n';
    showText(true);
  }

  // ---- The picture ----------------------------------------------------------------------------
  function showPicture(rgba) {
    const start = performance.now();
    const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, rgba, Width * Height * 4);
    context.putImageData(new ImageData(pixels, Width, Height), 0, 0);
    kuvo.pictures += 1;
    kuvo.showMs += performance.now() - start;
  }

  function displayOpened(open) {
    showText(!open);
  }

  // The largest whole factor that fits the window (or the screen, in full screen).
  function fitToWindow() {
    const full = document.fullscreenElement === stage;
    const spareHeight = full ? 0 : 150;
    const across = Math.floor(window.innerWidth / Width);
    const down = Math.floor((window.innerHeight - spareHeight) / Height);
    const scale = Math.max(1, Math.min(across, down));
    for (const element of [canvas, textScreen]) {
      element.style.width = Width * scale + 'px';
      element.style.height = Height * scale + 'px';
    }
    textScreen.style.fontSize = 16 * scale + 'px';
  }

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
  let audio = null;
  let renderBuffer = 0;
  const tapSamples = params.has('tap') ? Math.round(Number(params.get('tap')) * 49716) : 0;
  let tapped = 0;
  if (tapSamples > 0) kuvo.tapped = new Float32Array(tapSamples);

  function render(out) {
    if (!runtimeReady || kuvo.state !== 'running') {
      out.fill(0);
      return;
    }
    if (renderBuffer === 0) renderBuffer = Module._malloc(2 * out.length);
    Module._kuvo_render_audio(renderBuffer, out.length);
    const samples = new Int16Array(Module.HEAPU8.buffer, renderBuffer, out.length);
    for (let i = 0; i < out.length; ++i) out[i] = samples[i] / 32768;
  }

  function createAudio() {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return null;
    // The context runs at the chip's own rate; the browser converts to the device's.
    const ctx = new AudioContextClass({ sampleRate: 49716 });
    const source = ctx.createScriptProcessor(AudioBufferSamples, 0, 1);
    source.onaudioprocess = (event) => render(event.outputBuffer.getChannelData(0));
    // What the graph delivers on its way out, passed through (and kept, with tap=S).
    const tap = ctx.createScriptProcessor(AudioBufferSamples, 1, 1);
    tap.onaudioprocess = (event) => {
      const input = event.inputBuffer.getChannelData(0);
      event.outputBuffer.getChannelData(0).set(input);
      if (tapped < tapSamples) {
        const n = Math.min(input.length, tapSamples - tapped);
        kuvo.tapped.set(input.subarray(0, n), tapped);
        tapped += n;
        kuvo.tappedSamples = tapped;
      }
    };
    source.connect(tap);
    tap.connect(ctx.destination);
    ctx.onstatechange = updateSoundNote;
    return ctx;
  }

  function startSound() {
    if (audio && audio.state === 'suspended' && kuvo.state !== 'ended') {
      audio.resume().then(updateSoundNote, () => {});
    }
  }

  function updateSoundNote() {
    kuvo.sound = !audio ? 'off' : audio.state === 'running' ? 'running' : 'waiting';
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
    },
    onAbort: (what) => failed(String(what)),
  };

  showText(true);
  audio = createAudio();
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
