# SPDX-License-Identifier: GPL-2.0-or-later
"""What the end-to-end tests need to know of KUVO.DAT: the colours and who uses them."""
import os

PaletteBytes = 768
TileRecords, TileRecordBytes = 16, 2704
CharacterRecords, CharacterRecordBytes = 36, 3784
RecordsPerCharacter = 12
Transparent = 255


def dac_rgb(v6):
    """A 6-bit DAC intensity as the 8-bit value the window shows."""
    return (v6 << 2) | (v6 >> 4)


class GraphicsData:
    def __init__(self, run_dir):
        with open(os.path.join(run_dir, "KUVO.DAT"), "rb") as f:
            data = f.read()
        pal = data[:PaletteBytes]
        self.palette = [tuple(dac_rgb(v) for v in pal[3 * i:3 * i + 3]) for i in range(256)]
        self.tile_indices = set()
        self.character_indices = [set(), set(), set()]  # characters 1, 2, 3
        self.character_sprites = [[], [], []]  # (width, height, pixels) of each
        at = PaletteBytes
        for _ in range(TileRecords):
            self.tile_indices |= _sprite_indices(data, at)
            at += TileRecordBytes
        for k in range(CharacterRecords):
            self.character_indices[k // RecordsPerCharacter] |= _sprite_indices(data, at)
            self.character_sprites[k // RecordsPerCharacter].append(_sprite(data, at))
            at += CharacterRecordBytes

    def rgb(self, index):
        return self.palette[index]

    def rgbs(self, indices):
        return {self.palette[i] for i in indices}

    def sprite_rgbs(self):
        """Every colour that some tile or character sprite shows."""
        used = set(self.tile_indices)
        for s in self.character_indices:
            used |= s
        return self.rgbs(used)

    def character_only_rgbs(self, character_id):
        """Colours that only this character's sprites show: none of the tiles, none of the other
        characters, and no other palette entry with the same colour in any sprite."""
        own = self.character_indices[character_id - 1]
        others = set(self.tile_indices)
        for i, s in enumerate(self.character_indices):
            if i != character_id - 1:
                others |= s
        others_rgb = self.rgbs(others)
        return {self.palette[i] for i in own - others if self.palette[i] not in others_rgb}


def _sprite(data, at):
    w = data[at] | data[at + 1] << 8
    h = data[at + 2] | data[at + 3] << 8
    return w, h, data[at + 4:at + 4 + w * h]


def _sprite_indices(data, at):
    indices = set(_sprite(data, at)[2])
    indices.discard(Transparent)
    return indices
