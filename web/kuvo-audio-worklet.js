// SPDX-License-Identifier: GPL-2.0-or-later
// The page's sound on the audio thread. The emulated PC runs on the page's main thread, and its
// sound chain delivers the timer interrupts as it renders samples; so the samples are rendered
// there, in blocks, as the output here consumes them, and the sample clock still drives the
// machine. This side only plays the blocks it is sent and says how far it has got.
/* global AudioWorkletProcessor, registerProcessor */
'use strict';

// Every this many render quanta (128 frames each) the player reports: 2,048 samples, about
// 41 ms at the chip's rate, a block of the main thread's. Each report and each block costs the
// main thread a message.
const ReportQuanta = 16;

class KuvoPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];        // Int16Array blocks not yet played
    this.offset = 0;         // samples of blocks[0] already played
    this.played = 0;         // samples played since the start
    this.underruns = 0;      // times the output ran dry after the sound began
    this.starvedSamples = 0; // silence played in their place
    this.dry = true;         // nothing to play in the last quantum
    this.began = false;      // a first sample has been played
    this.quanta = 0;
    this.stopped = false;
    this.port.onmessage = (event) => {
      if (event.data.samples) this.blocks.push(event.data.samples);
      if (event.data.stop) this.stopped = true;
    };
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let at = 0;
    while (at < out.length && this.blocks.length > 0) {
      const block = this.blocks[0];
      const n = Math.min(out.length - at, block.length - this.offset);
      for (let i = 0; i < n; ++i) out[at + i] = block[this.offset + i] / 32768;
      at += n;
      this.offset += n;
      if (this.offset === block.length) {
        this.blocks.shift();
        this.offset = 0;
      }
    }
    if (at > 0) this.began = true;
    if (at < out.length) {
      out.fill(0, at);
      if (this.began) {
        if (!this.dry) this.underruns += 1;
        this.starvedSamples += out.length - at;
      }
    }
    this.dry = at < out.length;
    this.played += at;
    if (this.quanta++ % ReportQuanta === 0) {
      this.port.postMessage({
        played: this.played, underruns: this.underruns, starvedSamples: this.starvedSamples,
      });
    }
    return !this.stopped;
  }
}

// Passes its input through and keeps a copy of the first `samples` of it, posted back in
// blocks: what reaches the output, for the tests.
class KuvoTap extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.left = options.processorOptions.samples;
    this.block = new Float32Array(4096);
    this.filled = 0;
  }

  process(inputs, outputs) {
    const input = inputs[0].length > 0 ? inputs[0][0] : null;
    const out = outputs[0][0];
    if (input) {
      out.set(input);
    } else {
      out.fill(0);
    }
    for (let i = 0; i < out.length && this.left > 0; ++i, --this.left) {
      this.block[this.filled++] = out[i];
      if (this.filled === this.block.length || this.left === 1) {
        this.port.postMessage(this.block.slice(0, this.filled));
        this.filled = 0;
      }
    }
    return true;
  }
}

registerProcessor('kuvo-player', KuvoPlayer);
registerProcessor('kuvo-tap', KuvoTap);
