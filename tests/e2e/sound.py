# SPDX-License-Identifier: GPL-2.0-or-later
"""Sound files as the host tests compare them: WAV and raw 16-bit samples, loudness
envelopes and how well two of them agree. Plain Python, no extra packages."""
import array
import itertools
import math
import struct
import sys


def read_wav(path):
    """(rate in Hz, mono samples) of a 16-bit PCM WAV file; stereo is averaged to mono."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("%s is not a WAV file" % path)
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        kind, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        body = data[at + 8:at + 8 + size]
        if kind == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif kind == b"data":
            samples = body
        at += 8 + size + (size & 1)
    if fmt is None or samples is None or fmt[0] != 1 or fmt[5] != 16:
        raise ValueError("%s is not 16-bit PCM" % path)
    return fmt[2], mono(samples, fmt[1])


def mono(raw, channels=1):
    values = array.array("h")
    values.frombytes(raw[:len(raw) - len(raw) % (2 * channels)])
    if sys.byteorder != "little":
        values.byteswap()
    if channels == 1:
        return values
    return array.array("h", (sum(values[i:i + channels]) // channels
                             for i in range(0, len(values), channels)))


def peak(samples):
    return max((abs(s) for s in samples), default=0)


class Loudness:
    """A sound's energy, summed once, so that envelopes at any window, start and rate cost
    one subtraction a window."""

    def __init__(self, samples, rate):
        self.rate = rate
        self.sums = [0] + list(itertools.accumulate(s * s for s in samples))

    def seconds(self):
        return (len(self.sums) - 1) / self.rate

    def envelope(self, window, start=0.0, count=None):
        """RMS level in windows of `window` seconds from `start` seconds on."""
        out = []
        i = 0
        while count is None or i < count:
            a = int(round((start + i * window) * self.rate))
            b = int(round((start + (i + 1) * window) * self.rate))
            if a < 0 or b >= len(self.sums):
                break
            out.append(math.sqrt((self.sums[b] - self.sums[a]) / max(1, b - a)))
            i += 1
        return out


def correlation(a, b):
    n = min(len(a), len(b))
    if n < 2:
        return 0.0
    a, b = a[:n], b[:n]
    ma, mb = sum(a) / n, sum(b) / n
    va = sum((x - ma) ** 2 for x in a)
    vb = sum((y - mb) ** 2 for y in b)
    if va == 0 or vb == 0:
        return 0.0
    return sum((x - ma) * (y - mb) for x, y in zip(a, b)) / math.sqrt(va * vb)


def match(part, whole, window, lags, skip=0.0):
    """(correlation, lag in seconds): where in `whole` the envelope of `part` (from `skip`
    seconds into it) fits best, trying each lag of `lags`."""
    mine = part.envelope(window, skip)
    return max((correlation(mine, whole.envelope(window, lag + skip, len(mine))), lag)
               for lag in lags)


def steps(first, last, step):
    n = int(round((last - first) / step))
    return [first + i * step for i in range(n + 1)]

