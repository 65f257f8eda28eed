# SPDX-License-Identifier: GPL-2.0-or-later
"""The host's own keys pressed for real in an X server: the screenshot, the sound and FM
register captures (the FM one played back by adplay), mute, volume and pause, muting on focus
loss; and exact scaling in full screen at 1920 x 1080, after a resize and across Alt+Enter.

The sound is written to a file by SDL's disk driver, so what the player would hear can be
read back."""
import os
import shutil
import subprocess
import time
import unittest

import gamedata
import sound
import views
import xsession
import xwd
from xsession import Game, XServer

Rate = 49716
CaptureSeconds = 12
SettleSeconds = 1.0
SavedLine = r"kuvo: saved (\S+/kuvo-\d{4}\.%s) \(([\d,]+) bytes.*written in (\d+) ms\)"


def disk_audio(work):
    path = os.path.join(work, "heard.raw")
    return path, {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": path}


def heard_between(path, start, end):
    """The samples the disk driver wrote between two of its file sizes."""
    with open(path, "rb") as f:
        f.seek(start)
        return sound.mono(f.read(end - start))


def disk_size(path):
    return os.path.getsize(path) if os.path.exists(path) else 0


def listen(path, seconds, settle=0.3):
    """What the player hears over the next `seconds`, after the device's own buffers (a
    press takes effect within about 20 ms of sound) have passed."""
    time.sleep(settle)
    start = disk_size(path)
    time.sleep(seconds)
    return heard_between(path, start, disk_size(path))


def start_game(server, work, *args, seed="7"):
    audio, env = disk_audio(work)
    game = Game(xsession.RunDir, work, server, args=("--seed", seed) + args, env=env)
    return game, audio


def map_shown(p):
    return views.not_black_share(p) > 0.2


class Captures(unittest.TestCase):
    def test_screenshot_sound_and_fm_captures(self):
        work = os.path.join(xsession.WorkDir, "captures")
        shutil.rmtree(work, ignore_errors=True)
        folder = os.path.join(work, "shots")
        with XServer() as server:
            # The server's own Ctrl+Alt+F-key actions (console switching) would take the FM
            # capture key before any program sees it.
            server.run("setxkbmap", "-option", "srvrkeys:none")
            game, _ = start_game(server, work, "--capture-dir", folder)
            with game:
                game.find_window()
                game.wait_for("the map", map_shown)
                window = game.capture()

                game.key("ctrl+F5")
                png = game.wait_error(SavedLine % "png").group(1)
                game.wait_title("Kuvo - saved kuvo-0001.png")
                shot = xwd.read_png(png)
                self.assertEqual((shot.width, shot.height), (640, 480))
                self.assertEqual(shot.rows, window.rows, "the PNG is the window's picture at 1x")
                # A file already there keeps its bytes; the next screenshot takes a new number.
                with open(os.path.join(folder, "kuvo-0002.png"), "wb") as f:
                    f.write(b"mine")
                game.key("ctrl+F5")
                game.wait_error(r"saved \S+kuvo-0003\.png")
                with open(os.path.join(folder, "kuvo-0002.png"), "rb") as f:
                    self.assertEqual(f.read(), b"mine")

                game.key("ctrl+F6")
                game.key("ctrl+alt+F7")
                time.sleep(CaptureSeconds)
                game.key("ctrl+F6")
                game.key("ctrl+alt+F7")
                wav_line = game.wait_error(SavedLine % "wav")
                dro_line = game.wait_error(SavedLine % "dro")
                game.request_close()
                self.assertEqual(game.wait_exit(), 0)
                self.assertEqual(game.output().splitlines(), [b"Initializing Map..."])
            for line in game.errors().splitlines():
                if " saved " in line:
                    print(line)

        rate, heard = sound.read_wav(wav_line.group(1))
        self.assertEqual(rate, Rate)
        self.assertGreater(len(heard), (CaptureSeconds - 1) * Rate)
        self.assertGreater(sound.peak(heard), 2000, "the WAV is not silent")
        captured = sound.Loudness(heard, rate)
        self.matches_the_songs_own_render(captured, work)
        self.adplay_plays_the_same_music(dro_line.group(1), captured, work)

    def test_the_seed_chooses_the_map(self):
        shots = {}
        with XServer() as server:
            for run, seed in enumerate(("7", "7", "8")):
                work = os.path.join(xsession.WorkDir, "seed-%d" % run)
                shutil.rmtree(work, ignore_errors=True)
                game, _ = start_game(server, work, seed=seed)
                with game:
                    game.find_window()
                    game.wait_for("the map", map_shown)
                    game.key("ctrl+F5")
                    shots[run] = xwd.read_png(game.wait_error(SavedLine % "png").group(1)).rows
                    game.request_close()
                    self.assertEqual(game.wait_exit(), 0)
        self.assertEqual(shots[0], shots[1], "one seed, one map")
        self.assertNotEqual(shots[0], shots[2], "another seed, another map")

    def matches_the_songs_own_render(self, captured, work):
        bgmplay = os.environ.get("KUVO_BGMPLAY") or os.path.join(
            xsession.RunDir, "..", "tools", "bgmplay", "bgmplay")
        render = os.path.join(work, "song.wav")
        subprocess.run([bgmplay, "--wav", render, "--seconds", str(CaptureSeconds + 25),
                        os.path.join(xsession.RunDir, "Kuvo.BGM")], check=True,
                       capture_output=True, timeout=120)
        rate, song = sound.read_wav(render)
        whole = sound.Loudness(song, rate)
        # Where in the song the capture began: first to the 20 ms, then to the millisecond.
        _, coarse = sound.match(captured, whole, 0.02, sound.steps(0, 25, 0.02))
        best, at = sound.match(captured, whole, 0.02,
                               sound.steps(max(0, coarse - 0.02), coarse + 0.02, 0.001))
        print("WAV against the song's own render: envelope correlation %.3f at %.3f s"
              % (best, at))
        self.assertGreaterEqual(best, 0.95)

    def adplay_plays_the_same_music(self, dro, captured, work):
        played = os.path.join(work, "adplay.wav")
        subprocess.run(["adplay", "-e", "nuked", "-O", "disk", "-d", played, "-f", str(Rate),
                        "--stereo", "--16bit", "-o", dro], check=True, capture_output=True,
                       timeout=120)
        rate, samples = sound.read_wav(played)
        with open(dro, "rb") as f:
            header = f.read(26)
        self.assertEqual(header[:8], b"DBRAWOPL")
        self.assertEqual(header[8:10], b"\x02\x00", "version 2.0")
        length_ms = int.from_bytes(header[16:20], "little")
        ratio = len(samples) / (captured.seconds() * rate)
        # adplay's player keeps its own pace, a little off the chip's rate; its envelope is
        # read on its own time line (its samples over the file's length).
        adplay = sound.Loudness(samples, len(samples) / (length_ms / 1000))
        # The FM capture was started by the second key press, a few tens of ms after the first.
        # A DRO starts from a reset chip with the registers as they stood, so the notes that
        # sound at that moment start over; the comparison begins a second later.
        lags = sound.steps(0, 0.25, 0.002)
        whole, _ = sound.match(adplay, captured, 0.02, lags)
        best, lag = sound.match(adplay, captured, 0.02, lags, skip=SettleSeconds)
        print("adplay's render of the DRO: %d samples, length ratio %.4f to the WAV, "
              "envelope correlation %.3f from 1 s on (%.3f from the start; started %.0f ms "
              "after the WAV)" % (len(samples), ratio, best, whole, 1000 * lag))
        self.assertLess(abs(ratio - 1), 0.01)
        self.assertGreaterEqual(best, 0.95)

class SoundAndPause(unittest.TestCase):
    def test_mute_volume_and_pause(self):
        work = os.path.join(xsession.WorkDir, "mute-pause")
        shutil.rmtree(work, ignore_errors=True)
        with XServer() as server:
            game, audio = start_game(server, work)
            with game:
                game.find_window()
                game.wait_for("the map", map_shown)
                self.assertGreater(sound.peak(listen(audio, 1.0)), 2000, "music plays")

                game.key("ctrl+F8")
                game.wait_title("Kuvo - muted")
                self.assertEqual(sound.peak(listen(audio, 1.0)), 0, "muted")
                game.key("ctrl+F8")
                game.wait_title("Kuvo")
                self.assertGreater(sound.peak(listen(audio, 1.0)), 2000, "unmuted")

                for _ in range(3):
                    game.key("ctrl+minus")
                game.wait_title("Kuvo - volume 70%")
                game.key("ctrl+equal")
                game.wait_title("Kuvo - volume 80%")
                game.wait_title("Kuvo")  # the note goes after a few seconds

                first = self.pause_and_resume(game, audio, "Pause")
                time.sleep(0.5)
                second = self.pause_and_resume(game, audio, "alt+Pause")
                self.assertGreater(second, first, "the clock runs between the pauses")
                game.request_close()
                self.assertEqual(game.wait_exit(), 0)
                self.assertEqual(game.output().splitlines(), [b"Initializing Map..."])

    def pause_and_resume(self, game, audio, key):
        said = len(game.errors().splitlines())
        game.key(key)
        paused = int(game.wait_error(r"paused at BIOS tick (\d+)", after=said).group(1))
        game.wait_title("Kuvo - paused")
        self.assertEqual(sound.peak(listen(audio, 1.0)), 0, "a paused machine is silent")
        game.key(key)
        resumed = int(game.wait_error(r"resumed at BIOS tick (\d+)", after=said).group(1))
        self.assertEqual(resumed, paused, "the clock stood still while paused")
        game.wait_title("Kuvo")
        return paused

    def test_focus_loss_mutes_when_asked(self):
        work = os.path.join(xsession.WorkDir, "focus")
        shutil.rmtree(work, ignore_errors=True)
        with XServer() as server:
            game, audio = start_game(server, work, "--mute-unfocused")
            with game:
                game.find_window()
                game.wait_for("the map", map_shown)
                server.run("xdotool", "windowfocus", "--sync", str(game.window))
                self.assertGreater(sound.peak(listen(audio, 1.0)), 2000, "music plays")
                xsession.focus_nothing(server.display)
                self.assertEqual(sound.peak(listen(audio, 1.0)), 0, "muted without focus")
                game.wait_title("Kuvo - muted")
                server.run("xdotool", "windowfocus", "--sync", str(game.window))
                self.assertGreater(sound.peak(listen(audio, 1.0)), 2000, "focus back, sound back")
                game.request_close()
                self.assertEqual(game.wait_exit(), 0)

    def test_focus_loss_pauses_when_asked(self):
        work = os.path.join(xsession.WorkDir, "focus-pause")
        shutil.rmtree(work, ignore_errors=True)
        with XServer() as server:
            game, audio = start_game(server, work, "--pause-unfocused")
            with game:
                game.find_window()
                game.wait_for("the map", map_shown)
                server.run("xdotool", "windowfocus", "--sync", str(game.window))
                xsession.focus_nothing(server.display)
                paused = int(game.wait_error(r"paused at BIOS tick (\d+)").group(1))
                game.wait_title("Kuvo - paused")
                self.assertEqual(sound.peak(listen(audio, 0.5)), 0, "a paused machine is silent")
                server.run("xdotool", "windowfocus", "--sync", str(game.window))
                resumed = int(game.wait_error(r"resumed at BIOS tick (\d+)").group(1))
                self.assertEqual(resumed, paused)
                game.wait_title("Kuvo")
                game.request_close()
                self.assertEqual(game.wait_exit(), 0)

    def test_host_keys_never_reach_the_game(self):
        work = os.path.join(xsession.WorkDir, "keys-kept")
        shutil.rmtree(work, ignore_errors=True)
        data = gamedata.GraphicsData(xsession.RunDir)
        with XServer() as server:
            server.run("setxkbmap", "-option", "srvrkeys:none")
            game, _ = start_game(server, work, "--capture-dir", os.path.join(work, "shots"))
            with game:
                game.find_window()
                game.wait_for("the map", map_shown)
                game.key("Escape")
                game.wait_for("the command menu", lambda p: views.highlighted_line(p, data) == 1)
                # Enter would choose the highlighted line and Down move it, were any of these
                # keys passed on; F-keys, minus and equals would land in the BIOS buffer.
                for key in ("ctrl+F5", "ctrl+F6", "ctrl+F6", "ctrl+alt+F7", "ctrl+alt+F7",
                            "ctrl+F8", "ctrl+F8", "ctrl+minus", "ctrl+equal", "alt+Return",
                            "alt+Return", "Pause", "Down", "Pause"):
                    game.key(key)
                game.wait_title("Kuvo")
                time.sleep(0.5)
                self.assertEqual(views.highlighted_line(game.capture(), data), 1,
                                 "neither the host's keys nor one pressed while paused")
                game.key("Down")
                game.wait_for("the highlight on line 2",
                              lambda p: views.highlighted_line(p, data) == 2)
                game.request_close()
                self.assertEqual(game.wait_exit(), 0)


def crop(picture, x, y, width, height):
    return xwd.Picture(width, height,
                       [r[3 * x:3 * (x + width)] for r in picture.rows[y:y + height]])


def runs(row):
    """Lengths of the runs of equal pixels in one row of RGB bytes."""
    lengths, count = [], 1
    for x in range(1, len(row) // 3):
        if row[3 * x:3 * x + 3] == row[3 * x - 3:3 * x]:
            count += 1
        else:
            lengths.append(count)
            count = 1
    lengths.append(count)
    return lengths


class Scaling(unittest.TestCase):
    def root(self, server):
        result = subprocess.run(["xwd", "-root", "-silent"], env=server.env(),
                                capture_output=True, timeout=30, check=True)
        return xwd.read_xwd(result.stdout)

    def assert_exact(self, screen, x0, y0, factor, what):
        """The picture sits at (x0, y0) at exactly `factor` times, black all around it."""
        w, h = 640 * factor, 480 * factor
        black = b"\x00\x00\x00"
        for y in range(screen.height):
            row = screen.rows[y]
            if y < y0 or y >= y0 + h:
                self.assertEqual(row, black * screen.width, "%s: row %d is black" % (what, y))
                continue
            self.assertEqual(row[:3 * x0], black * x0, "%s: left of row %d" % (what, y))
            self.assertEqual(row[3 * (x0 + w):], black * (screen.width - x0 - w),
                             "%s: right of row %d" % (what, y))
            picture = row[3 * x0:3 * (x0 + w)]
            self.assertTrue(all(n % factor == 0 for n in runs(picture)),
                            "%s: row %d has runs that are no multiple of %d"
                            % (what, y, factor))
            if (y - y0) % factor:
                self.assertEqual(row, screen.rows[y - 1], "%s: row %d repeats" % (what, y))

    def test_whole_multiples_in_full_screen_after_a_resize_and_across_alt_enter(self):
        work = os.path.join(xsession.WorkDir, "scaling")
        shutil.rmtree(work, ignore_errors=True)
        with XServer(size=(1920, 1080)) as server:
            game, _ = start_game(server, work, "--fullscreen")
            with game:
                game.find_window()
                self.wait_size(game, (1920, 1080))
                game.wait_for("the map", lambda p: map_shown(crop(p, 320, 60, 1280, 960)))
                self.assert_exact(self.root(server), 320, 60, 2, "full screen 1920 x 1080")

                game.key("alt+Return")
                self.wait_size(game, (1280, 960))
                self.assertEqual(self.place(game), (320, 60), "back where the window was")
                self.assert_exact(game.capture(), 0, 0, 2, "back in the window")

                self.resize(server, game, (1500, 1050))
                time.sleep(0.3)
                self.assert_exact(game.capture(), 110, 45, 2, "resized window")

                game.key("alt+Return")
                self.wait_size(game, (1920, 1080))
                time.sleep(0.3)
                self.assert_exact(self.root(server), 320, 60, 2, "full screen again")
                game.key("alt+Return")
                self.wait_size(game, (1500, 1050))
                self.assertEqual(self.place(game), (0, 0))
                time.sleep(0.3)
                self.assert_exact(game.capture(), 110, 45, 2, "the resized window again")
                game.request_close()
                self.assertEqual(game.wait_exit(), 0)

    def test_fit_fills_the_height_at_four_to_three(self):
        work = os.path.join(xsession.WorkDir, "scaling-fit")
        shutil.rmtree(work, ignore_errors=True)
        with XServer() as server:
            game, _ = start_game(server, work, "--scaling", "fit", "--scale", "1")
            with game:
                game.find_window()
                self.resize(server, game, (1500, 1100))
                # 1100 rows at 4:3 are 1466 columns wide, 17 from each side.
                shown = game.wait_for("the map", lambda p: p.width == 1500 and
                                      map_shown(crop(p, 17, 0, 1466, 1100)))
                black = b"\x00\x00\x00"
                for y in range(0, 1100, 50):
                    row = shown.rows[y]
                    self.assertEqual(row[:3 * 17], black * 17, "left of row %d" % y)
                    self.assertEqual(row[3 * 1483:], black * 17, "right of row %d" % y)
                self.assertGreater(views.not_black_share(crop(shown, 17, 0, 1466, 1100)), 0.2)
                game.request_close()
                self.assertEqual(game.wait_exit(), 0)

    def place(self, game):
        info = game._window_info(game.window)
        return int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"])

    def resize(self, server, game, size):
        """As a user drags the window's corner; the window is moved into the screen first, as
        a capture shows only what is on the screen."""
        server.run("xdotool", "windowmove", "--sync", str(game.window), "0", "0")
        server.run("xdotool", "windowsize", "--sync", str(game.window), *map(str, size))
        self.wait_size(game, size)

    def wait_size(self, game, size, timeout=10):
        deadline = time.monotonic() + timeout
        while True:
            got = game.find_window()
            game.scale = 1  # captures of the whole window
            if got == size:
                return
            if time.monotonic() > deadline:
                self.fail("the window is %s, not %s" % (got, size))
            time.sleep(0.05)


if __name__ == "__main__":
    xsession.main()
