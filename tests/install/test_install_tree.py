# SPDX-License-Identifier: GPL-2.0-or-later
"""`cmake --install` of the build tree into scratch folders: exactly the files a player's
machine needs, each where the desktop, man and the game look for it, and nothing anywhere else.

python3 test_install_tree.py <build folder> <install prefix> <bin dir> <work folder>
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import unittest

AppId = "io.github.kuvogame.kuvo"
IconSizes = (16, 32, 48, 64, 128, 256)
Programs = ("kuvo", "kuvo-bgmc", "kuvo-bgmplay", "kuvo-datatool", "kuvo-fontgen")
DataFiles = ("KUVO.DAT", "Ascii.Fnt", "GHan10.Fnt", "Kuvo.BGM", "FONTS-LICENSE")


def expected_files(bindir):
    files = {bindir + "/" + p for p in Programs}
    files |= {"share/kuvo/" + f for f in DataFiles}
    files |= {"share/applications/%s.desktop" % AppId, "share/metainfo/%s.metainfo.xml" % AppId,
              "share/man/man6/kuvo.6", "share/doc/kuvo/README.md", "share/doc/kuvo/LICENSE"}
    files |= {"share/man/man1/%s.1" % p for p in ("kuvo-tools",) + Programs[1:]}
    files |= {"share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, AppId) for s in IconSizes}
    return files


def files_under(root):
    """Every file and link below root, as paths relative to it."""
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        raise AssertionError("%s is not a PNG file" % path)
    return struct.unpack(">II", head[16:24])


def desktop_entry(path):
    with open(path, encoding="utf-8") as f:
        return dict(line.rstrip("\n").split("=", 1) for line in f
                    if "=" in line and not line.startswith("#"))


class InstallTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.destdir = os.path.join(WorkDir, "destdir")
        cls.relocated = os.path.join(WorkDir, "prefix")
        for folder in (cls.destdir, cls.relocated):
            shutil.rmtree(folder, ignore_errors=True)
        # Staged the way packagers do (DESTDIR), and into another prefix given at install time.
        cls.install(["cmake", "--install", BuildDir], dict(os.environ, DESTDIR=cls.destdir))
        cls.install(["cmake", "--install", BuildDir, "--prefix", cls.relocated], os.environ)
        cls.staged = cls.destdir + Prefix

    @staticmethod
    def install(command, env):
        result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            raise AssertionError("%s failed:\n%s%s" % (" ".join(command), result.stdout,
                                                       result.stderr))

    def test_exactly_the_expected_files_and_nothing_outside_the_prefix(self):
        expected = expected_files(BinDir)
        staged = files_under(self.destdir)
        self.assertEqual(staged, {os.path.relpath(Prefix + "/" + f, "/") for f in expected})
        self.assertEqual(files_under(self.relocated), expected)

    def test_programs_are_executables_and_the_data_is_what_the_build_made(self):
        for program in Programs:
            with self.subTest(program=program):
                path = os.path.join(self.staged, BinDir, program)
                self.assertTrue(os.access(path, os.X_OK), path)
                with open(path, "rb") as f:
                    self.assertEqual(f.read(4), b"\x7fELF")
        for name in DataFiles:
            with self.subTest(data=name):
                with open(os.path.join(self.staged, "share/kuvo", name), "rb") as installed, \
                        open(os.path.join(BuildDir, "bin", name), "rb") as built:
                    self.assertEqual(installed.read(), built.read())

    def test_icons_have_the_size_their_folder_names(self):
        for size in IconSizes:
            with self.subTest(size=size):
                path = os.path.join(self.staged, "share/icons/hicolor/%dx%d/apps/%s.png"
                                    % (size, size, AppId))
                self.assertEqual(png_size(path), (size, size))

    def test_desktop_entry_metainfo_and_icons_name_each_other(self):
        entry = desktop_entry(os.path.join(self.staged, "share/applications/%s.desktop" % AppId))
        self.assertEqual(entry["Icon"], AppId)
        # The menu starts the installed game wherever PATH points, and a start-up error opens
        # a dialog: there is no terminal to read it in.
        self.assertEqual(entry["Exec"], os.path.join(Prefix, BinDir, "kuvo") + " --error-dialog")
        with open(os.path.join(self.staged, "share/metainfo/%s.metainfo.xml" % AppId),
                  encoding="utf-8") as f:
            metainfo = f.read()
        self.assertIn("<id>%s</id>" % AppId, metainfo)
        self.assertIn('<launchable type="desktop-id">%s.desktop</launchable>' % AppId, metainfo)
        self.assertIn("<binary>kuvo</binary>", metainfo)

    def test_manual_page_names_the_installed_data_folder(self):
        with open(os.path.join(self.staged, "share/man/man6/kuvo.6"), encoding="utf-8") as f:
            page = f.read()
        self.assertIn(os.path.join(Prefix, "share/kuvo"), page)
        self.assertIsNone(re.search(r"@[A-Z_]+@", page), "an unfilled placeholder")


class MakeInstall(unittest.TestCase):
    """What `make install` and `make uninstall` run: a tree of their own, and an uninstall that
    leaves the prefix as it found it."""

    def test_install_builds_in_its_own_tree(self):
        result = subprocess.run(["make", "-n", "-C", SourceDir, "install", "PREFIX=/opt/kuvo-test"],
                                capture_output=True, text=True, timeout=60)
        self.assertEqual(result.returncode, 0, result.stderr)
        configure = [line for line in result.stdout.splitlines() if line.startswith("cmake -S")]
        self.assertEqual(len(configure), 1, result.stdout)
        self.assertIn("-B build-install ", configure[0])
        self.assertIn("-DCMAKE_INSTALL_PREFIX=/opt/kuvo-test", configure[0])
        self.assertNotRegex(result.stdout, r"(-B|--build|--install) build(\s|$)")

    def test_uninstall_removes_the_files_and_the_folders_the_install_made(self):
        root = os.path.join(WorkDir, "make-install")
        record = os.path.join(WorkDir, "make-install-record")
        for folder in (root, record):
            shutil.rmtree(folder, ignore_errors=True)
        prefix = root + Prefix
        # Folders there before: one stays empty, one holds a file of the user's.
        os.makedirs(os.path.join(prefix, "share/man"))
        os.makedirs(os.path.join(prefix, BinDir))
        mine = os.path.join(prefix, BinDir, "mine")
        with open(mine, "w") as f:
            f.write("not the game's\n")
        before = self.folders_under(root)
        script = os.path.join(SourceDir, "scripts/install-tree.sh")
        env = dict(os.environ, DESTDIR=root)
        InstallTree.install([script, "install", BuildDir, record], env)
        self.assertEqual(files_under(prefix), set(expected_files(BinDir)) | {BinDir + "/mine"})
        self.assertGreater(len(self.folders_under(root)), len(before) + 10)

        InstallTree.install([script, "uninstall", record], env)
        self.assertEqual(files_under(root), {os.path.relpath(mine, root)})
        self.assertEqual(self.folders_under(root), before)
        self.assertEqual(os.listdir(record), [], "the record goes with the install")
        again = subprocess.run([script, "uninstall", record], capture_output=True, text=True)
        self.assertNotEqual(again.returncode, 0)
        self.assertIn("nothing installed", again.stdout)

    @staticmethod
    def folders_under(root):
        return {os.path.relpath(folder, root) for folder, _, _ in os.walk(root)}


if __name__ == "__main__":
    BuildDir, Prefix, BinDir, WorkDir = (os.path.abspath(sys.argv[1]), sys.argv[2], sys.argv[3],
                                         os.path.abspath(sys.argv[4]))
    SourceDir = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
    os.makedirs(WorkDir, exist_ok=True)
    unittest.main(argv=[sys.argv[0], "-v"])
