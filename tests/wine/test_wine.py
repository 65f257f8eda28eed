# SPDX-License-Identifier: GPL-2.0-or-later
"""The Windows build under Wine, held against the native program: the command line's words and
exit codes, a missing data file (and its message box without a console), the exe's icons and
version, the window icon, the map of a seed pixel for pixel, walking and quitting with real key
events, the sound sample for sample, a folder named in Hangul, and the installer.

    test_wine.py NATIVE_RUN_DIR WINDOWS_BUILD WORK

WORK is the folder prepare.sh filled: WORK/reference holds the native picture and sound."""
import array
import getpass
import os
import re
import shutil
import struct
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import sound  # noqa: E402
import views  # noqa: E402
import xsession  # noqa: E402
import xwd  # noqa: E402
from xsession import Game, XServer  # noqa: E402

Rate = 49716
NativeRun = WindowsBuild = Work = None
SavedLine = r"kuvo: saved (.+\\kuvo-\d{4}\.%s) \("
# Wine names the Windows user after the Unix one.
User = getpass.getuser()
UserFolder = "C:\\users\\" + User


def prefix():
    return os.path.join(WindowsBuild, "wineprefix")


def wine_env(extra=None):
    env = xsession.clean_environment()
    # Wine's own notes and its offers to download add-ons stay out of what is checked.
    env.update(WINEPREFIX=prefix(), WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=")
    env.update(extra or {})
    return env


def windows_path(path):
    return subprocess.run(["winepath", "-w", path], env=wine_env(), capture_output=True,
                          text=True, check=True).stdout.strip()


def unix_path(path):
    return subprocess.run(["winepath", "-u", path], env=wine_env(), capture_output=True,
                          text=True, check=True).stdout.strip()


def run(command, cwd=None, extra=None):
    return subprocess.run(command, cwd=cwd, env=wine_env(extra), capture_output=True,
                          stdin=subprocess.DEVNULL, timeout=120)


def program():
    return os.path.join(WindowsBuild, "kuvo", "kuvo.exe")


def native(*args, cwd=None):
    env = xsession.clean_environment()
    # Its default folders in the work folder, never the user's own settings.
    env.update(XDG_CONFIG_HOME=os.path.join(Work, "native-config"),
               XDG_DATA_HOME=os.path.join(Work, "native-data"),
               XDG_STATE_HOME=os.path.join(Work, "native-state"))
    return subprocess.run([os.path.join(NativeRun, "kuvo")] + list(args), cwd=cwd, env=env,
                          capture_output=True, stdin=subprocess.DEVNULL, timeout=60)


def reference_picture():
    with open(os.path.join(Work, "reference", "map.rgb"), "rb") as f:
        data = f.read()
    return [data[y * 1920:(y + 1) * 1920] for y in range(480)]


def samples(raw):
    values = array.array("h")
    values.frombytes(raw[:len(raw) & ~1])
    return values


def first_sound(values):
    return next((i for i, s in enumerate(values) if s != 0), len(values))


def wine_game(server, work, args, exe=None, cwd=None, env=None):
    exe = exe or program()
    # Wine without a sound card fills standard error with ALSA's complaints: no device then.
    extra = {"WINEPREFIX": prefix(), "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=",
             "SDL_AUDIODRIVER": "dummy"}
    extra.update(env or {})
    return Game(os.path.dirname(exe), work, server, prefix=["wine"], args=args, env=extra,
                cwd=cwd or os.path.dirname(exe), program=os.path.basename(exe))


def shown_map(game, timeout=60):
    """(window size, picture) once the map shows. Wine may give the window a new X window
    while the program sets up its renderer; one that goes away is looked for again."""
    deadline = time.monotonic() + timeout
    while True:
        size = game.find_window()
        try:
            return size, game.wait_for("the map", lambda p: views.not_black_share(p) > 0.2)
        except xsession.Failure as failure:
            if "BadWindow" not in str(failure) or time.monotonic() > deadline:
                raise


def quit_from_menu(test, game):
    """Esc opens the command menu; line 5 (Down skips the dimmed line 3) quits."""
    for key in ("Escape", "Down", "Down", "Down"):
        before = game.capture()
        game.key(key)
        game.wait_for("the picture after " + key, lambda p, b=before: p.rows != b.rows)
    game.key("Return")
    test.assertEqual(game.wait_exit(), 0)


class CommandLine(unittest.TestCase):
    def test_help_version_and_a_bad_option_as_on_linux(self):
        for args in (["--help"], ["--version"], ["--bogus"], ["--scale", "99"], ["--opl", "x"]):
            ours, theirs = run(["wine", program()] + args), native(*args)
            self.assertEqual(ours.returncode, theirs.returncode, args)
            if args == ["--help"]:
                # The default folders are the only words of their own.
                out = theirs.stdout.decode()
                out = out.replace(os.path.join(Work, "native-config", "kuvo", "kuvo.conf"), "CONF")
                out = out.replace(os.path.join(Work, "native-data", "kuvo", "captures"),
                                  "CAPTURES")
                out = out.replace(os.path.join(Work, "native-state", "kuvo", "state"), "STATE")
                ours_out = ours.stdout.decode()
                ours_out = ours_out.replace(UserFolder + "\\AppData\\Roaming\\kuvo\\kuvo.conf",
                                            "CONF")
                ours_out = ours_out.replace(UserFolder + "\\Pictures\\kuvo", "CAPTURES")
                # The remembered state lies beside the settings.
                ours_out = ours_out.replace(UserFolder + "\\AppData\\Roaming\\kuvo\\state",
                                            "STATE")
                self.assertEqual(ours_out, out)
            elif args == ["--version"]:
                # The two trees may have been configured at different commits.
                self.assertEqual(re.sub(rb" \(.*\)", b"", ours.stdout),
                                 re.sub(rb" \(.*\)", b"", theirs.stdout))
            else:
                self.assertEqual(ours.stdout, theirs.stdout, args)
            self.assertEqual(ours.stderr, theirs.stderr, args)

    def test_a_missing_data_file(self):
        # The program alone in a folder, started from another with no data either.
        work = os.path.join(Work, "missing")
        shutil.rmtree(work, ignore_errors=True)
        alone, here = os.path.join(work, "alone"), os.path.join(work, "here")
        os.makedirs(alone)
        os.makedirs(here)
        shutil.copy(program(), alone)
        result = run(["wine", os.path.join(alone, "kuvo.exe")], cwd=here,
                     extra={"SDL_VIDEODRIVER": "dummy", "SDL_AUDIODRIVER": "dummy"})
        with open(os.path.join(Work, "reference", "exits.tsv")) as table:
            expected = {row.split("\t")[0]: row.rstrip("\n").split("\t") for row in table}
        name, code, out = expected["no-KUVO.DAT"]
        self.assertEqual(result.returncode, int(code))
        self.assertEqual(result.stdout.replace(b"\r\n", b"\n").decode(),
                         out.replace("\\n", "\n"))
        self.assertIn(b"File not found : KUVO.DAT", result.stdout)
        folders = [windows_path(here), windows_path(alone),
                   UserFolder + "\\AppData\\Roaming\\kuvo"]
        self.assertIn("kuvo: cannot find KUVO.DAT; looked in: " + ", ".join(folders),
                      result.stderr.decode())


    def test_without_a_console_a_start_up_error_shows_in_a_message_box(self):
        # `start` gives the program a console of its own, as Explorer does.
        work = os.path.join(Work, "no-console")
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(work)
        shutil.copy(program(), work)
        with XServer() as server:
            env = server.env()
            env.update(wine_env({"SDL_AUDIODRIVER": "dummy"}))
            starter = subprocess.Popen(["wine", "start", "/unix", os.path.join(work, "kuvo.exe")],
                                       cwd=work, env=env, stdin=subprocess.DEVNULL,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # The game's window shows first; the box once the program has ended its run.
            box = None
            deadline = time.monotonic() + 60
            while box is None and time.monotonic() < deadline:
                for window in server.run("xdotool", "search", "--onlyvisible", "--name",
                                         "^Kuvo$", check=False).stdout.split():
                    geometry = server.run("xdotool", "getwindowgeometry", window,
                                          check=False).stdout
                    size = re.search(r"Geometry: (\d+)x(\d+)", geometry)
                    if size and int(size.group(1)) < 640 and int(size.group(2)) < 480:
                        box = window
                time.sleep(0.2)
            self.assertIsNotNone(box, "no message box")
            server.run("xdotool", "windowfocus", "--sync", box)
            server.run("xdotool", "key", "Return")
            subprocess.run(["wineserver", "-w"], env=env, timeout=60)
            self.assertEqual(starter.wait(timeout=10), 0)


def resources(path):
    """{(type, name): data} of a PE executable's resources (first language of each)."""
    with open(path, "rb") as f:
        data = f.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections, optional = struct.unpack_from("<H12xH", data, pe + 6)
    for i in range(sections):
        name, _, address, _, offset = struct.unpack_from("<8sIIII", data,
                                                         pe + 24 + optional + 40 * i)
        if name.rstrip(b"\0") == b".rsrc":
            break
    else:
        return {}

    def entries(at):
        named, ids = struct.unpack_from("<12xHH", data, offset + at)
        for i in range(named + ids):
            key, target = struct.unpack_from("<II", data, offset + at + 16 + 8 * i)
            yield key, target

    found = {}
    for kind, names in entries(0):
        for name, languages in entries(names & 0x7FFFFFFF):
            _, leaf = next(entries(languages & 0x7FFFFFFF))
            rva, size = struct.unpack_from("<II", data, offset + leaf)
            found[(kind, name)] = data[offset + rva - address:offset + rva - address + size]
    return found


def window_icon(server, window):
    """The 32 x 32 icon Wine gives the window's X peer (_NET_WM_ICON) as RGBA bytes."""
    out = server.run("xprop", "-id", str(window), "-notype", "32c", "_NET_WM_ICON").stdout
    values = [int(v) for v in out.partition("=")[2].replace(",", " ").split()]
    at = 0
    while at + 2 <= len(values):
        width, height = values[at:at + 2]
        if (width, height) == (32, 32):
            argb = values[at + 2:at + 2 + width * height]
            return bytes(b for v in argb for b in ((v >> 16) & 255, (v >> 8) & 255, v & 255,
                                                   (v >> 24) & 255))
        at += 2 + width * height
    return None


def painted_window_icon():
    with open(os.path.join(NativeRun, "..", "generated", "platform", "WindowIcon.h")) as f:
        text = f.read()
    return bytes(int(v) for v in re.findall(r"\d+", text.partition("= {")[2].partition("}")[0]))


class Resources(unittest.TestCase):
    def test_the_exe_carries_the_painted_icons_and_the_version(self):
        found = resources(program())
        icons = sorted(data for (kind, _), data in found.items() if kind == 3)  # RT_ICON
        painted = []
        for size in (16, 32, 48, 256):
            with open(os.path.join(NativeRun, "..", "generated", "icons",
                                   "%dx%d" % (size, size), "kuvo.png"), "rb") as f:
                painted.append(f.read())
        self.assertEqual(icons, sorted(painted))
        version = next(data for (kind, _), data in found.items() if kind == 16)  # RT_VERSION
        with open(os.path.join(NativeRun, "..", "CMakeCache.txt")) as f:
            project = re.search(r"CMAKE_PROJECT_VERSION:STATIC=(\S+)", f.read()).group(1)
        self.assertIn("FileVersion\0".encode("utf-16-le"), version)
        self.assertIn((project + "\0").encode("utf-16-le"), version)
        numbers = [int(n) for n in project.split(".")]
        fixed = version.index(struct.pack("<I", 0xFEEF04BD))
        self.assertEqual(struct.unpack_from("<HHHH", version, fixed + 8),
                         (numbers[1], numbers[0], 0, numbers[2]))


class Play(unittest.TestCase):
    def test_seed_42_shows_the_native_map_walks_and_quits(self):
        work = os.path.join(Work, "play")
        shutil.rmtree(work, ignore_errors=True)
        shots = os.path.join(work, "shots")
        with XServer() as server:
            with wine_game(server, work, ["--seed", "42", "--capture-dir",
                                          windows_path(shots)]) as game:
                _, shown = shown_map(game)
                self.assertEqual(window_icon(server, game.window), painted_window_icon())
                game.key("ctrl+F5")
                png = unix_path(game.wait_error(SavedLine % "png").group(1))
                shot = xwd.read_png(png)
                self.assertEqual(shot.rows, reference_picture(), "the native map of seed 42")
                self.assertEqual(shown.rows, shot.rows, "the window shows the captured picture")
                picture = shown
                for key in ("Right", "Right", "Down"):
                    game.key(key)
                    picture = game.wait_for("a step " + key, lambda p, b=picture: p.rows != b.rows)
                quit_from_menu(self, game)
                self.assertEqual(game.output(), b"Initializing Map...\r\n")

    def test_the_sound_is_the_native_render(self):
        work = os.path.join(Work, "sound")
        shutil.rmtree(work, ignore_errors=True)
        heard_path = os.path.join(work, "heard.raw")
        shots = os.path.join(work, "captures")
        with open(os.path.join(Work, "reference", "song.raw"), "rb") as f:
            expected = samples(f.read())
        with XServer() as server:
            env = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": windows_path(heard_path)}
            with wine_game(server, work, ["--seed", "42", "--capture-dir", windows_path(shots)],
                           env=env) as game:
                shown_map(game)
                game.key("ctrl+F6")
                # Five seconds of sound, however long a loaded machine takes to play them.
                wav = unix_path(game.wait_error(r"capturing the sound to (.+\.wav) ").group(1))
                deadline = time.monotonic() + 60
                while (os.path.getsize(wav) < 44 + 2 * 5 * Rate
                       and time.monotonic() < deadline):
                    time.sleep(0.2)
                game.key("ctrl+F6")
                wav = unix_path(game.wait_error(SavedLine % "wav").group(1))
                game.request_close()
                self.assertEqual(game.wait_exit(), 0)
        rate, captured = sound.read_wav(wav)
        self.assertEqual(rate, Rate)
        self.assertGreater(len(captured), 4 * Rate)
        # The capture starts wherever the song was when the key came: found in the native
        # render by its first second, then held against it sample for sample.
        start = first_sound(captured)
        probe = captured[start:start + Rate].tobytes()
        at = expected.tobytes().find(probe)
        self.assertGreaterEqual(at, 0, "the capture's first second is nowhere in the render")
        at = at // 2 - start
        length = min(len(captured), len(expected) - at)
        differing = sum(1 for i in range(length) if captured[i] != expected[at + i])
        print("WAV: %d samples from sample %d of the render, %d differ" % (length, at, differing))
        self.assertEqual(differing, 0)
        # What the player heard, through SDL's disk driver, from the first sound on, up to the
        # silence the device plays on while the program closes.
        with open(heard_path, "rb") as f:
            heard = samples(f.read())
        shift = first_sound(heard) - first_sound(expected)
        end = len(heard) - first_sound(heard[::-1])
        length = min(end - shift, len(expected)) if shift >= 0 else 0
        self.assertGreater(length, 4 * Rate)
        differing = sum(1 for i in range(length) if heard[shift + i] != expected[i])
        print("heard: %d samples after a shift of %d, %d differ" % (length, shift, differing))
        self.assertEqual(differing, 0)


class HangulFolder(unittest.TestCase):
    def test_a_folder_named_in_hangul_holds_the_data_the_settings_and_the_captures(self):
        work = os.path.join(Work, "hangul")
        shutil.rmtree(work, ignore_errors=True)
        folder = os.path.join(work, "한글 게임")
        os.makedirs(folder)
        for name in os.listdir(os.path.join(WindowsBuild, "kuvo")):
            shutil.copy(os.path.join(WindowsBuild, "kuvo", name), folder)
        shots = os.path.join(folder, "화면")
        settings = os.path.join(folder, "설정.conf")
        with open(settings, "w") as f:
            f.write("scale = 1\n")
        with XServer() as server:
            # Started from the work folder: the data is found beside the program.
            with wine_game(server, work, ["--seed", "42", "--capture-dir", windows_path(shots),
                                          "--config", windows_path(settings)],
                           exe=os.path.join(folder, "kuvo.exe"), cwd=work) as game:
                size, _ = shown_map(game)
                self.assertEqual(size, (640, 480), "the settings file was read")
                game.key("ctrl+F5")
                saved = game.wait_error(SavedLine % "png").group(1)
                game.request_close()
                self.assertEqual(game.wait_exit(), 0)
        self.assertTrue(saved.startswith(windows_path(shots)), saved)
        self.assertEqual(os.listdir(shots), ["kuvo-0001.png"])  # and nothing else
        self.assertEqual(xwd.read_png(os.path.join(shots, "kuvo-0001.png")).rows,
                         reference_picture())


def shortcut_target(path):
    """The target and working folder of a shell link (.lnk): its LinkInfo's local path and
    its StringData's working folder."""
    with open(path, "rb") as f:
        data = f.read()
    flags = struct.unpack_from("<I", data, 0x14)[0]
    at = 0x4C
    if flags & 0x01:  # HasLinkTargetIDList
        at += 2 + struct.unpack_from("<H", data, at)[0]
    target = None
    if flags & 0x02:  # HasLinkInfo
        info_size, header_size = struct.unpack_from("<II", data, at)
        base = struct.unpack_from("<I", data, at + 16)[0]
        if header_size >= 0x24:
            wide = struct.unpack_from("<I", data, at + 28)[0]
            end = data.index(b"\0\0", at + wide)
            end += (end - at - wide) % 2
            target = data[at + wide:end].decode("utf-16-le")
        else:
            target = data[at + base:data.index(b"\0", at + base)].decode("latin-1")
        at += info_size
    strings = []
    for bit in (0x04, 0x08, 0x10, 0x20, 0x40):  # name, relative path, working dir, args, icon
        if flags & bit:
            count = struct.unpack_from("<H", data, at)[0]
            # Wine counts the terminating NUL as a character.
            text = data[at + 2:at + 2 + 2 * count].decode("utf-16-le").rstrip("\0")
            strings.append((bit, text))
            at += 2 + 2 * count
    return target, dict(strings).get(0x10)


def files_under(folder):
    found = set()
    for base, dirs, files in os.walk(folder):
        for name in dirs + files:
            found.add(os.path.relpath(os.path.join(base, name), folder))
    return found


class Installer(unittest.TestCase):
    def test_install_start_from_the_menu_and_uninstall(self):
        installer = [f for f in os.listdir(WindowsBuild) if f.endswith("-win64.exe")]
        self.assertEqual(len(installer), 1, installer)
        user = os.path.join(prefix(), "drive_c", "users", User)
        programs = os.path.join(user, "AppData", "Local", "Programs", "Kuvo")
        menu = os.path.join(user, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                            "Programs", "Kuvo")
        uninstall_key = b"Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Kuvo"
        # What a failed earlier run left is taken away first.
        shutil.rmtree(programs, ignore_errors=True)
        shutil.rmtree(menu, ignore_errors=True)
        drive = os.path.join(prefix(), "drive_c")
        before = files_under(drive)

        result = run(["wine", os.path.join(WindowsBuild, installer[0]), "/S"])
        self.assertEqual(result.returncode, 0, result.stderr)
        run(["wineserver", "-w"])
        self.assertEqual(sorted(os.listdir(programs)), sorted(
            os.listdir(os.path.join(WindowsBuild, "kuvo")) + ["Uninstall.exe"]))
        with open(os.path.join(prefix(), "user.reg"), "rb") as f:
            self.assertIn(uninstall_key, f.read(), "listed under the user's apps")
        self.assertFalse(os.path.exists(os.path.join(prefix(), "drive_c", "Program Files",
                                                     "Kuvo")), "nothing for all users")

        target, folder = shortcut_target(os.path.join(menu, "Kuvo.lnk"))
        self.assertEqual(target.lower(), (windows_path(programs) + "\\kuvo.exe").lower())
        self.assertEqual(folder.lower(), windows_path(programs).lower())
        work = os.path.join(Work, "installed")
        shutil.rmtree(work, ignore_errors=True)
        with XServer() as server:
            with wine_game(server, work, ["--seed", "42"], exe=unix_path(target),
                           cwd=unix_path(folder)) as game:
                _, shown = shown_map(game)
                self.assertEqual(shown.rows, reference_picture())
                game.request_close()
                self.assertEqual(game.wait_exit(), 0)

        result = run(["wine", os.path.join(programs, "Uninstall.exe"), "/S"])
        self.assertEqual(result.returncode, 0, result.stderr)
        run(["wineserver", "-w"])  # the uninstaller runs on from a copy of itself
        self.assertFalse(os.path.exists(programs))
        self.assertFalse(os.path.exists(menu))
        with open(os.path.join(prefix(), "user.reg"), "rb") as f:
            self.assertNotIn(uninstall_key, f.read())
        # Left out: Wine's and Windows' scratch folders, and the player's own settings and
        # captures, which the game (not the installer) makes and an uninstall keeps.
        kept = tuple("users/%s/%s" % (User.lower(), p)
                     for p in ("temp", "appdata/roaming/kuvo", "pictures/kuvo")) + ("windows/temp",)
        left = sorted(p for p in files_under(drive) - before if not p.lower().startswith(kept))
        self.assertEqual(left, [], "the uninstaller leaves nothing the installer put there")


def main():
    global NativeRun, WindowsBuild, Work
    xsession._end_on_terminate()
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    NativeRun, WindowsBuild, Work = (os.path.abspath(a) for a in sys.argv[1:4])
    try:
        unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[4:])
    finally:
        subprocess.run(["wineserver", "-k"], env=wine_env(), capture_output=True)


if __name__ == "__main__":
    main()
