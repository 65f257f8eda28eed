// SPDX-License-Identifier: GPL-2.0-or-later
// The page's sound through Web Audio, at the chip's own rate (the browser converts to the
// device's). The samples are rendered on the main thread, where the emulated PC runs, because
// rendering them is what delivers the machine's timer interrupts: the sound's clock is the
// machine's clock. With an AudioWorklet (secure contexts: https and 127.0.0.1) the audio thread
// plays blocks the main thread renders a little ahead of it, as it reports what it played;
// elsewhere a ScriptProcessorNode asks for each buffer on the main thread.
'use strict';

window.KuvoSound = (function () {
  const RateHz = 49716;
  // The worklet's path: blocks of this size, kept this far ahead of the output (about 165 ms,
  // what the script node's two buffers held at most): enough for the program's longest run
  // between two waits, the page's usual pauses and an output that takes its samples in bursts.
  // Each time the output runs dry anyway, on a machine busier than that, the lead grows by a
  // block, up to a third of a second.
  const BlockSamples = 2048;
  const AheadSamples = 8192;
  const AheadGrowthSamples = 2048;
  const MostAheadSamples = 16384;
  // The script node's buffers: each waits for the main thread, so a long one rides out a busy
  // machine where a short one loses a buffer; this path is the fallback, its latency matters less.
  const ScriptBufferSamples = 8192;

  // `render(count)` returns the next `count` samples as an Int16Array (valid until the next
  // call), or null while the program does not run; `tapSamples` > 0 keeps that many samples of
  // what reaches the output in `figures.tapped`. `onState` hears of the context's state.
  async function create({ render, tapSamples, onState, path }) {
    const AudioContextClass = window.AudioContext || window.webkitAudioContext;
    if (!AudioContextClass) return null;
    const ctx = new AudioContextClass({ sampleRate: RateHz });
    ctx.onstatechange = onState;
    const figures = {
      path: null, underruns: 0, starvedSamples: 0, aheadSamples: AheadSamples,
      tapped: tapSamples > 0 ? new Float32Array(tapSamples) : null, tappedSamples: 0,
    };
    const useWorklet = path !== 'script' && ctx.audioWorklet;
    let source = null;
    let stop = () => {};
    if (useWorklet) {
      try {
        await ctx.audioWorklet.addModule('kuvo-audio-worklet.js');
        ({ source, stop } = workletSource(ctx, render, figures));
        figures.path = 'worklet';
      } catch (error) {
        console.warn(`the audio worklet did not load (${error.message}); a script node plays`);
      }
    }
    if (!source) {
      source = scriptSource(ctx, render);
      figures.path = 'script';
    }
    let last = source;
    if (tapSamples > 0) {
      const tap = figures.path === 'worklet' ? workletTap(ctx, figures) : scriptTap(ctx, figures);
      source.connect(tap);
      last = tap;
    }
    last.connect(ctx.destination);
    onState();
    return {
      ctx,
      figures,
      close() {
        stop();
        ctx.close();
      },
    };
  }

  function workletSource(ctx, render, figures) {
    const node = new AudioWorkletNode(ctx, 'kuvo-player', {
      numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
    });
    let sent = 0;
    let stopped = false;
    node.port.onmessage = (event) => {
      const { played, underruns, starvedSamples } = event.data;
      if (underruns > figures.underruns) {
        figures.aheadSamples = Math.min(MostAheadSamples, figures.aheadSamples + AheadGrowthSamples);
      }
      figures.underruns = underruns;
      figures.starvedSamples = starvedSamples;
      while (!stopped && sent - played < figures.aheadSamples) {
        const samples = render(BlockSamples);
        if (!samples) break;
        const block = samples.slice();
        node.port.postMessage({ samples: block }, [block.buffer]);
        sent += BlockSamples;
      }
    };
    return {
      source: node,
      stop: () => {
        stopped = true;
        node.port.postMessage({ stop: true });
      },
    };
  }

  function workletTap(ctx, figures) {
    const tap = new AudioWorkletNode(ctx, 'kuvo-tap', {
      numberOfInputs: 1, numberOfOutputs: 1, outputChannelCount: [1], channelCount: 1,
      channelCountMode: 'explicit', processorOptions: { samples: figures.tapped.length },
    });
    tap.port.onmessage = (event) => keepTapped(figures, event.data);
    return tap;
  }

  function keepTapped(figures, samples) {
    const n = Math.min(samples.length, figures.tapped.length - figures.tappedSamples);
    figures.tapped.set(samples.subarray(0, n), figures.tappedSamples);
    figures.tappedSamples += n;
  }

  function scriptSource(ctx, render) {
    const node = ctx.createScriptProcessor(ScriptBufferSamples, 0, 1);
    node.onaudioprocess = (event) => {
      const out = event.outputBuffer.getChannelData(0);
      const samples = render(out.length);
      if (!samples) {
        out.fill(0);
        return;
      }
      for (let i = 0; i < out.length; ++i) out[i] = samples[i] / 32768;
    };
    return node;
  }

  function scriptTap(ctx, figures) {
    const tap = ctx.createScriptProcessor(ScriptBufferSamples, 1, 1);
    tap.onaudioprocess = (event) => {
      const input = event.inputBuffer.getChannelData(0);
      event.outputBuffer.getChannelData(0).set(input);
      keepTapped(figures, input);
    };
    return tap;
  }

  return { create, RateHz };
})();
