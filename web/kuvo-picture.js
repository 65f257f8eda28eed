// SPDX-License-Identifier: GPL-2.0-or-later
// The picture on the canvas. The program hands over its 640 x 480 palette indices and the 256
// colours of the DAC, only when the picture changed; with WebGL the indices go up as they are,
// one byte a pixel, and the GPU looks each one up in a 256 x 1 palette texture, so the page
// never converts a pixel. Without WebGL (or with ?renderer=2d) the page converts them itself
// and draws on a 2D canvas.
'use strict';

window.KuvoPicture = (function () {
  const Width = 640;
  const Height = 480;

  const VertexShader = `
    attribute vec2 corner;
    varying vec2 at;
    void main() {
      // Row 0 of the picture is its top line: the texture's first row goes up.
      at = vec2(corner.x, 1.0 - corner.y);
      gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
    }`;
  const FragmentShader = `
    precision mediump float;
    uniform sampler2D indices;
    uniform sampler2D palette;
    varying vec2 at;
    void main() {
      // An index i is stored as i / 255; the palette's texel i has its centre at (i + 0.5) / 256.
      float index = texture2D(indices, at).r * 255.0;
      gl_FragColor = texture2D(palette, vec2((index + 0.5) / 256.0, 0.5));
    }`;

  function compile(gl, type, source) {
    const shader = gl.createShader(type);
    gl.shaderSource(shader, source);
    gl.compileShader(shader);
    if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS)) {
      throw new Error('shader: ' + gl.getShaderInfoLog(shader));
    }
    return shader;
  }

  function texture(gl, unit) {
    const t = gl.createTexture();
    gl.activeTexture(gl.TEXTURE0 + unit);
    gl.bindTexture(gl.TEXTURE_2D, t);
    for (const [name, value] of [[gl.TEXTURE_MIN_FILTER, gl.NEAREST], [gl.TEXTURE_MAG_FILTER, gl.NEAREST],
      [gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE], [gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE]]) {
      gl.texParameteri(gl.TEXTURE_2D, name, value);
    }
    return t;
  }

  // WebGL 2 keeps one byte a pixel as a red texture; WebGL 1 as luminance, read the same way.
  function webGlRenderer(canvas, gl, version) {
    const oneChannel = version === 2 ? gl.R8 : gl.LUMINANCE;
    const oneChannelFormat = version === 2 ? gl.RED : gl.LUMINANCE;
    let indices = null;
    let palette = null;
    let blank = true;

    function setUp() {
      const program = gl.createProgram();
      gl.attachShader(program, compile(gl, gl.VERTEX_SHADER, VertexShader));
      gl.attachShader(program, compile(gl, gl.FRAGMENT_SHADER, FragmentShader));
      gl.linkProgram(program);
      if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
        throw new Error('shader program: ' + gl.getProgramInfoLog(program));
      }
      gl.useProgram(program);
      gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
      gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([0, 0, 1, 0, 0, 1, 1, 1]), gl.STATIC_DRAW);
      const corner = gl.getAttribLocation(program, 'corner');
      gl.enableVertexAttribArray(corner);
      gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
      gl.uniform1i(gl.getUniformLocation(program, 'indices'), 0);
      gl.uniform1i(gl.getUniformLocation(program, 'palette'), 1);
      gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
      indices = texture(gl, 0);
      gl.texImage2D(gl.TEXTURE_2D, 0, oneChannel, Width, Height, 0, oneChannelFormat,
        gl.UNSIGNED_BYTE, null);
      palette = texture(gl, 1);
      gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 256, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE, null);
      gl.viewport(0, 0, Width, Height);
      gl.clearColor(0, 0, 0, 1);
    }

    function draw() {
      if (blank) {
        gl.clear(gl.COLOR_BUFFER_BIT);
      } else {
        gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
      }
    }

    // A lost context (the GPU process restarted) comes back empty: the program shows its next
    // picture into the new one.
    canvas.addEventListener('webglcontextlost', (event) => event.preventDefault());
    canvas.addEventListener('webglcontextrestored', () => {
      setUp();
      blank = true;
      draw();
    });
    setUp();

    return {
      name: version === 2 ? 'webgl2' : 'webgl',
      canvas,
      // `pixels` are the 640 x 480 indices, `colours` the palette as R, G, B, A bytes (null
      // when it did not change); `graphics` false shows black, as the text mode does here.
      show(pixels, colours, graphics) {
        blank = !graphics;
        if (graphics) {
          gl.activeTexture(gl.TEXTURE0);
          gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, Width, Height, oneChannelFormat,
            gl.UNSIGNED_BYTE, pixels);
        }
        if (colours) {
          gl.activeTexture(gl.TEXTURE1);
          gl.texSubImage2D(gl.TEXTURE_2D, 0, 0, 0, 256, 1, gl.RGBA, gl.UNSIGNED_BYTE, colours);
        }
        draw();
      },
      // What the canvas shows, as R, G, B, A rows from the top. Drawn again first: the drawing
      // buffer is not kept once the browser has composited it.
      readRgba() {
        draw();
        const bottomUp = new Uint8Array(Width * Height * 4);
        gl.readPixels(0, 0, Width, Height, gl.RGBA, gl.UNSIGNED_BYTE, bottomUp);
        const rgba = new Uint8Array(bottomUp.length);
        const row = Width * 4;
        for (let y = 0; y < Height; ++y) {
          rgba.set(bottomUp.subarray((Height - 1 - y) * row, (Height - y) * row), y * row);
        }
        return rgba;
      },
    };
  }

  function canvas2dRenderer(canvas) {
    const context = canvas.getContext('2d', { alpha: false });
    const image = context.createImageData(Width, Height);
    const out = new Uint32Array(image.data.buffer);
    const lookup = new Uint32Array(256);
    // Canvas pixels are R, G, B, A in memory order: as a 32-bit word that depends on the
    // machine's byte order, so the palette is copied through the same bytes.
    const lookupBytes = new Uint8Array(lookup.buffer);
    return {
      name: '2d',
      canvas,
      show(pixels, colours, graphics) {
        if (colours) lookupBytes.set(colours);
        if (graphics) {
          for (let i = 0; i < out.length; ++i) out[i] = lookup[pixels[i]];
        } else {
          image.data.fill(0);
          for (let i = 3; i < image.data.length; i += 4) image.data[i] = 255;
        }
        context.putImageData(image, 0, 0);
      },
      readRgba() {
        return context.getImageData(0, 0, Width, Height).data;
      },
    };
  }

  // The renderer for `canvas`: WebGL 2, else WebGL 1, else the 2D canvas; `wanted` '2d' skips
  // WebGL. Its `canvas` is the one that shows the picture (a fresh one when WebGL failed).
  function create(canvas, wanted) {
    if (wanted !== '2d') {
      const options = { alpha: false, antialias: false, depth: false, stencil: false,
        premultipliedAlpha: false, preserveDrawingBuffer: false };
      for (const [kind, version] of [['webgl2', 2], ['webgl', 1]]) {
        const gl = canvas.getContext(kind, options);
        if (!gl) continue;
        try {
          return webGlRenderer(canvas, gl, version);
        } catch (error) {
          console.warn(`${kind} unusable (${error.message}); the 2D canvas draws the picture`);
          // A canvas keeps the kind of context it first gave: a fresh one takes the 2D context.
          const fresh = canvas.cloneNode(false);
          canvas.replaceWith(fresh);
          return canvas2dRenderer(fresh);
        }
      }
    }
    return canvas2dRenderer(canvas);
  }

  return { create, Width, Height };
})();
