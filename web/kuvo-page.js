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
  const AudioBufferSamples = 2048;  // about 41 ms at the chip's 49,716 Hz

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
    const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, rgba, Width * Height * 4);
    context.putImageData(new ImageData(pixels, Width, Height), 0, 0);
    kuvo.pictures += 1;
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

  function twoDigits(n) {
    return String(n).padStart(2, '0');
  }

  function savePicture() {
    const now = new Date();
    const name = 'kuvo-' + now.getFullYear() + twoDigits(now.getMonth() + 1) +
      twoDigits(now.getDate()) + '-' + twoDigits(now.getHours()) + twoDigits(now.getMinutes()) +
      twoDigits(now.getSeconds()) + '.png';
    canvas.toBlob((blob) => {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(blob);
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, 'image/png');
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
