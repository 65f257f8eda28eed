# SPDX-License-Identifier: GPL-2.0-or-later
"""The real program's start-up, without an X server: where it finds its data, the plain lines
it writes on standard error for a missing display, sound device or data file, and its command
line and settings file. Standard output keeps the program's own lines in every case.

    python3 test_host_cli.py <run folder> <work folder>

The picture goes to SDL's offscreen driver; a run that starts the game is ended after a while
the way a desktop ends it (SIGTERM)."""
import os
import shutil
import signal
import subprocess
import sys
import unittest

DataFiles = ("KUVO.DAT", "Ascii.Fnt", "GHan10.Fnt", "Kuvo.BGM")
Start = b"Initializing Map..."
RunSeconds = 2.0

RunDir = None
WorkDir = None


def folder(name):
    path = os.path.join(WorkDir, name)
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)
    return path


def data_folder(name, names=DataFiles):
    """A folder with the data files, under the names given."""
    path = folder(name)
    for good, new in zip(DataFiles, names):
        shutil.copy(os.path.join(RunDir, good), os.path.join(path, new))
    return path


def run(args=(), cwd=None, executable=None, video="offscreen", audio="dummy", env=None,
        seconds=RunSeconds):
    """Runs the program; returns (exit code, stdout lines, stderr lines, ended by us)."""
    cwd = cwd or folder("cwd")
    base = {k: v for k, v in os.environ.items()
            if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SDL_VIDEODRIVER",
                         "SDL_AUDIODRIVER")}
    base.update(XDG_CONFIG_HOME=os.path.join(cwd, "config"),
                XDG_DATA_HOME=os.path.join(cwd, "data"), XDG_DATA_DIRS=os.path.join(cwd, "none"),
                XDG_STATE_HOME=os.path.join(cwd, "state"))
    if video:
        base["SDL_VIDEODRIVER"] = video
    if audio:
        base["SDL_AUDIODRIVER"] = audio
    # The SDL host's libraries keep blocks to the end; leaks are the headless tests' to find.
    base["ASAN_OPTIONS"] = ":".join(filter(None, [base.get("ASAN_OPTIONS", ""), "exitcode=86",
                                                  "detect_leaks=0"]))
    base.update(env or {})
    game = subprocess.Popen([executable or os.path.join(RunDir, "kuvo")] + list(args), cwd=cwd,
                            env=base, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, start_new_session=True)
    ended = False
    try:
        out, err = game.communicate(timeout=seconds)
    except subprocess.TimeoutExpired:
        ended = True
        game.send_signal(signal.SIGTERM)
        out, err = game.communicate(timeout=30)
    finally:
        if game.poll() is None:
            os.killpg(game.pid, signal.SIGKILL)
            game.wait()
    return game.returncode, out.splitlines(), err.decode(errors="replace").splitlines(), ended


class DataSearch(unittest.TestCase):
    def assert_plays(self, result):
        code, out, err, ended = result
        self.assertTrue(ended, "the game ran until closed: %r" % (result,))
        self.assertEqual(code, 0, result)
        self.assertEqual(out, [Start], result)
        self.assertEqual(err, [], result)

    def test_from_another_folder_the_data_beside_the_executable(self):
        self.assert_plays(run(cwd=folder("elsewhere")))

    def test_a_copy_finds_the_data_beside_itself(self):
        bin_dir = data_folder("copy/bin")
        shutil.copy(os.path.join(RunDir, "kuvo"), bin_dir)
        self.assert_plays(run(cwd=folder("copy/other"), executable=os.path.join(bin_dir, "kuvo")))

    def test_names_in_any_case(self):
        data = data_folder("cases", ("kuvo.dat", "ASCII.FNT", "ghan10.fnt", "KUVO.bgm"))
        self.assert_plays(run(["--data", data]))

    def test_the_current_folder_comes_first(self):
        here = data_folder("here")
        with open(os.path.join(here, "Ascii.Fnt"), "wb") as f:
            f.write(b"x" * 1535)  # not a whole glyph: only this copy fails
        code, out, err, _ = run(cwd=here)
        self.assertEqual(code, 100)
        self.assertRegex(out[-1].decode(), r"^Runtime error 100 at \S+\.$")

    def test_a_directory_is_no_data_file(self):
        data = data_folder("directory", DataFiles[:1] + DataFiles[2:])
        os.makedirs(os.path.join(data, "Ascii.Fnt"))
        code, out, err, _ = run(["--data", data])
        self.assertEqual((code, out), (1, [Start, b"File not found : Ascii.Fnt"]))
        self.assertEqual(err, ["kuvo: cannot find Ascii.Fnt; looked in: " + data])
        # Without --data the search passes it over and goes on to the executable's folder.
        self.assert_plays(run(cwd=data))

    def test_found_nowhere_names_every_folder_tried(self):
        here = folder("nowhere")
        bin_dir = folder("nowhere-bin")
        shutil.copy(os.path.join(RunDir, "kuvo"), bin_dir)
        code, out, err, _ = run(cwd=here, executable=os.path.join(bin_dir, "kuvo"),
                                env={"XDG_DATA_HOME": "/nonexistent/home",
                                     "XDG_DATA_DIRS": "/nonexistent/a:/nonexistent/b"})
        self.assertEqual((code, out), (1, [Start, b"File not found : KUVO.DAT"]))
        self.assertEqual(len(err), 1, err)
        self.assertRegex(err[0], r"^kuvo: cannot find KUVO\.DAT; looked in: %s, %s, \S+/kuvo, "
                                 r"/nonexistent/home/kuvo, /nonexistent/a/kuvo, "
                                 r"/nonexistent/b/kuvo$" % (here, bin_dir))

    def test_a_damaged_song_matters_only_with_a_card(self):
        data = data_folder("damaged-song")
        with open(os.path.join(data, "Kuvo.BGM"), "wb") as f:
            f.write(b"x" * 10)  # shorter than its header
        code, out, _, _ = run(["--data", data])
        self.assertEqual(code, 100)
        self.assertRegex(out[-1].decode(), r"^Runtime error 100 at \S+\.$")
        # With no card the song is never read, and the game plays on in silence.
        self.assert_plays(run(["--data", data, "--sound-card", "none"]))

    def test_a_short_file_is_named_with_its_size(self):
        data = data_folder("short")
        with open(os.path.join(data, "KUVO.DAT"), "r+b") as f:
            f.truncate(180255)
        code, out, err, _ = run(["--data", data])
        self.assertEqual(code, 100)
        self.assertEqual(out[0], Start)
        self.assertRegex(out[1].decode(), r"^Runtime error 100 at \S+\.$")
        self.assertEqual(err, ["kuvo: %s/KUVO.DAT is 180,255 bytes; it needs at least 180,256"
                               % data])


class PlainWords(unittest.TestCase):
    def test_no_display(self):
        code, out, err, _ = run(video=None)
        self.assertEqual((code, out), (1, [Start, b"VESA DRIVER not found."]))
        self.assertEqual(len(err), 1, err)
        self.assertRegex(err[0], r"^kuvo: no display could be opened; set DISPLAY .*WAYLAND_DISPLAY")

    def test_an_error_dialog_with_no_display_to_show_it_on_never_waits(self):
        # A desktop start with no display at all: the words go to standard error as always,
        # and the program ends at once, with the same code.
        for args in (["--error-dialog"], ["--error-dialog", "--data", folder("dialog-empty")]):
            plain = run([a for a in args if a != "--error-dialog"], video=None, seconds=10)
            result = run(args, video=None, seconds=10)
            self.assertFalse(result[3], "ended by itself")
            self.assertEqual(result[:3], plain[:3], args)
            self.assertEqual(result[0], 1)

    def test_no_audio_device(self):
        # ALSA with a configuration that names no card: what a machine without sound sees.
        conf = os.path.join(folder("alsa"), "asound.conf")
        with open(conf, "w") as f:
            f.write("# no cards\n")
        code, out, err, ended = run(audio="alsa", env={"ALSA_CONFIG_PATH": conf})
        self.assertTrue(ended)
        self.assertEqual((code, out), (0, [Start]))
        self.assertEqual(err, ["kuvo: no audio device; music off"])


class SoundSettings(unittest.TestCase):
    def samples(self, name, *args):
        """What the player heard over a run, as the device was handed it."""
        here = folder(name)
        path = os.path.join(here, "heard.raw")
        code, out, err, ended = run(list(args), cwd=here, audio="disk",
                                    env={"SDL_DISKAUDIOFILE": path})
        self.assertTrue(ended)
        with open(path, "rb") as f:
            raw = f.read()
        return [int.from_bytes(raw[i:i + 2], "little", signed=True)
                for i in range(0, len(raw) - 1, 2)]

    def heard(self, name, *args):
        return max(abs(s) for s in self.samples(name, *args))

    def test_the_fm_emulator_asked_for_plays(self):
        # Nuked's voices leave the card's output stage doubled, every sample even; fmopl's are
        # lifted by 7/4, which leaves odd ones. The choice must reach the chip the game plays.
        for emulator, odd_at_least, odd_at_most in (("nuked", 0, 0.001), ("mame", 0.2, 1)):
            sounding = [s for s in self.samples("opl-" + emulator, "--opl", emulator) if s]
            self.assertGreater(len(sounding), 10000, emulator)
            odd = sum(s % 2 for s in sounding) / len(sounding)
            self.assertGreaterEqual(odd, odd_at_least, emulator)
            self.assertLessEqual(odd, odd_at_most, emulator)

    def test_mute_and_volume_from_the_start(self):
        full = self.heard("sound-full")
        self.assertGreater(full, 2000)
        self.assertEqual(self.heard("sound-muted", "--mute"), 0)
        half = self.heard("sound-half", "--volume", "50")
        self.assertGreater(half, 0.3 * full)
        self.assertLess(half, 0.7 * full)


class CommandLine(unittest.TestCase):
    def test_help_version_and_bad_options(self):
        code, out, err, _ = run(["--help"])
        self.assertEqual((code, err), (0, []))
        self.assertIn(b"--capture-dir", b"\n".join(out))
        code, out, err, _ = run(["--version"])
        self.assertEqual((code, err), (0, []))
        self.assertRegex(out[0].decode(), r"^kuvo \d+\.\d+\.\d+")
        for args in (["--bogus"], ["--volume", "101"], ["--scaling", "stretch"]):
            code, out, err, _ = run(args)
            self.assertEqual((code, out), (2, []), args)
            self.assertEqual(len(err), 2, err)
            self.assertTrue(err[0].startswith("kuvo: "), err)
            self.assertTrue(err[1].startswith("Usage: kuvo"), err)

    def test_the_settings_file_and_the_command_line_over_it(self):
        here = folder("settings")
        os.makedirs(os.path.join(here, "config", "kuvo"))
        with open(os.path.join(here, "config", "kuvo", "kuvo.conf"), "w") as f:
            f.write("data = %s\n" % os.path.join(here, "no-such-folder"))
        code, out, err, _ = run(cwd=here)
        self.assertEqual((code, out), (2, []), "the file is read")
        self.assertIn("no-such-folder", err[0])
        good = data_folder("settings-data")
        self.assert_plays_with(run(["--data", good], cwd=here))

    def assert_plays_with(self, result):
        code, out, err, ended = result
        self.assertTrue(ended, result)
        self.assertEqual((code, out, err), (0, [Start], []))


def main():
    global RunDir, WorkDir
    if len(sys.argv) < 3:
        sys.exit("usage: %s <run folder> <work folder> [test names]" % sys.argv[0])
    RunDir, WorkDir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(WorkDir, exist_ok=True)
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[3:])


if __name__ == "__main__":
    main()
