// SPDX-License-Identifier: GPL-2.0-or-later
// The page's layout: the picture at the largest whole scale that fits the window below the
// one-line bar (in full screen, the screen), each pixel a sharp square. The key legend sits
// below the picture where the room is left; where it is not, it folds behind the bar's Keys
// button and opens over the picture, so it never costs the picture a scale.
'use strict';

window.KuvoLayout = (function () {
  const Width = 640;
  const Height = 480;

  function create({ stage, bar, keys, toggle, textScreen, pictures }) {
    let open = false;  // the folded legend shown over the picture

    function fit() {
      const full = document.fullscreenElement === stage;
      const barHeight = full ? 0 : bar.offsetHeight;
      const across = Math.floor(window.innerWidth / Width);
      const down = Math.floor((window.innerHeight - barHeight) / Height);
      const scale = Math.max(1, Math.min(across, down));
      for (const element of pictures()) {
        element.style.width = Width * scale + 'px';
        element.style.height = Height * scale + 'px';
      }
      textScreen.style.fontSize = 16 * scale + 'px';

      // The legend's own height at this width, unfolded, against the room under the picture.
      keys.classList.remove('folded', 'open');
      const room = window.innerHeight - barHeight - Height * scale;
      const folded = !full && keys.offsetHeight + 16 > room;
      keys.classList.toggle('folded', folded);
      keys.classList.toggle('open', folded && open);
      toggle.hidden = !folded;
      toggle.setAttribute('aria-expanded', String(!folded || open));
      return scale;
    }

    toggle.addEventListener('click', () => {
      open = !open;
      fit();
      toggle.blur();
    });
    return { fit };
  }

  return { create };
})();
