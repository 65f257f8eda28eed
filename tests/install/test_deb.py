# SPDX-License-Identifier: GPL-2.0-or-later
"""`make deb` as a player's packager runs it: the package's fields, lintian's verdict, and, as
root, apt-get installing it on this machine, the menu entry's command started from / under
Xvfb, and apt-get removing it again without a trace. The package is removed whatever happens.

python3 test_deb.py <source folder> <work folder> <end-to-end test folder> [unittest options]
"""
import glob
import os
import re
import shlex
import shutil
import subprocess
import sys
import unittest

AppId = "io.github.kuvogame.kuvo"


def run(command, timeout=120, check=True, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, timeout=timeout, **kwargs)
    if check and result.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s%s" % (" ".join(command), result.returncode,
                                                        result.stdout[-4000:],
                                                        result.stderr[-4000:]))
    return result


def package_status():
    result = run(["dpkg-query", "-W", "-f=${db:Status-Status}", "kuvo"], check=False)
    return result.stdout.strip() if result.returncode == 0 else "not-installed"


def project_version():
    with open(os.path.join(SourceDir, "CMakeLists.txt"), encoding="utf-8") as f:
        return re.search(r"project\(kuvo VERSION ([0-9.]+)", f.read()).group(1)


class DebianPackage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        build = os.path.join(WorkDir, "deb-build")
        for old in glob.glob(os.path.join(build, "kuvo_*.deb")):
            os.remove(old)
        jobs = str(min(4, os.cpu_count() or 1))
        # Under `make test` the outer make's job-server settings arrive here without the pipe
        # they name, and a make that finds them falls back to one job.
        env = {k: v for k, v in os.environ.items()
               if k not in ("MAKEFLAGS", "MFLAGS", "MAKELEVEL")}
        run(["make", "-C", SourceDir, "deb", "DEB_BUILD=" + build, "JOBS=" + jobs],
            timeout=1200, env=env)
        debs = glob.glob(os.path.join(build, "kuvo_*.deb"))
        if len(debs) != 1:
            raise AssertionError("make deb made %r" % debs)
        cls.deb = debs[0]

    def field(self, name):
        return run(["dpkg-deb", "--field", self.deb, name]).stdout.strip()

    def test_name_section_version_and_dependencies(self):
        arch = run(["dpkg", "--print-architecture"]).stdout.strip()
        version = project_version()
        self.assertEqual(os.path.basename(self.deb), "kuvo_%s_%s.deb" % (version, arch))
        self.assertEqual(self.field("Package"), "kuvo")
        self.assertEqual(self.field("Version"), version)
        self.assertEqual(self.field("Architecture"), arch)
        self.assertEqual(self.field("Section"), "games")
        depends = self.field("Depends")
        # Worked out from the programs' shared libraries: the ones every build links are there.
        for library in ("libc6", "libstdc++6", "libsdl2-2.0-0", "libpng16-16"):
            self.assertRegex(depends, r"(^|, )%s( |,|$)" % re.escape(library))
        print("Depends: %s" % depends)
        print("Installed-Size: %s KiB" % self.field("Installed-Size"))
        contents = run(["dpkg-deb", "--contents", self.deb]).stdout
        for path in ("./usr/games/kuvo", "./usr/share/doc/kuvo/copyright",
                     "./usr/share/doc/kuvo/changelog.gz", "./usr/share/man/man6/kuvo.6.gz",
                     "./usr/share/man/man1/kuvo-bgmc.1.gz -> kuvo-tools.1.gz",
                     "./usr/share/kuvo/KUVO.DAT", "./usr/share/applications/%s.desktop" % AppId):
            self.assertRegex(contents, r" %s\n" % re.escape(path))

    def test_copyright_file_is_machine_readable_and_covers_the_fonts(self):
        tree = self.unpacked()
        with open(os.path.join(tree, "usr/share/doc/kuvo/copyright"), encoding="utf-8") as f:
            paragraphs = deb822_paragraphs(f.read())
        self.assertRegex(paragraphs[0].get("Format", ""),
                         r"^https://www\.debian\.org/doc/packaging-manuals/copyright-format/1\.0/")
        files = [p for p in paragraphs if "Files" in p]
        explained = {p["License"].split("\n")[0] for p in paragraphs
                     if "License" in p and "Files" not in p and "\n" in p["License"]}
        for paragraph in files:
            with self.subTest(files=paragraph["Files"]):
                self.assertTrue(paragraph.get("Copyright", "").strip())
                # One short name a License paragraph of its own spells out.
                self.assertIn(paragraph.get("License"), explained)
                for pattern in paragraph["Files"].split():
                    if pattern != "*":
                        self.assertTrue(os.path.exists(os.path.join(tree, pattern)), pattern)
        fonts = [p for p in files if "usr/share/kuvo/GHan10.Fnt" in p["Files"].split()]
        self.assertEqual(len(fonts), 1)
        self.assertIn("Paul Hardy", fonts[0]["Copyright"])  # from Unifont's own file

    def unpacked(self):
        tree = os.path.join(WorkDir, "unpacked")
        shutil.rmtree(tree, ignore_errors=True)
        run(["dpkg-deb", "--extract", self.deb, tree])
        return tree

    def test_appstream_accepts_the_unpacked_tree(self):
        # Unlike the metainfo file on its own, the tree is checked together with the desktop
        # entry its launchable names.
        tree = self.unpacked()
        result = run(["appstreamcli", "validate-tree", "--no-net", "--pedantic", tree],
                     check=False)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual([line for line in result.stdout.splitlines()
                          if re.match(r"^\s*[EWIP]: ", line)], [], result.stdout)

    def test_lintian_finds_no_error_and_no_warning(self):
        # The README says lintian has nothing to say; a new finding needs a fix or a word there.
        result = run(["lintian", "--info", self.deb], check=False, timeout=300)
        tags = [line for line in result.stdout.splitlines() if re.match(r"^[EWIPX]: ", line)]
        self.assertEqual(tags, [], result.stdout)
        self.assertEqual(result.returncode, 0, result.stderr)

    def test_apt_installs_it_the_menu_starts_it_and_removal_leaves_nothing(self):
        if os.geteuid() != 0:
            self.skipTest("installing a package needs root")
        if package_status() != "not-installed":
            self.skipTest("a kuvo package is already installed; the test would replace it")
        try:
            listed = run(["dpkg-deb", "--contents", self.deb]).stdout
            # "drwxr-xr-x root/root 0 2026-12-24 16:07 ./usr/share/" or "... link -> target"
            paths = [line.split(None, 5)[5].split(" -> ")[0].lstrip(".").rstrip("/")
                     for line in listed.splitlines()]
            existed = {p for p in paths if os.path.lexists(p)}
            self.assertEqual([p for p in existed if not os.path.isdir(p)], [],
                             "files of the package are on the machine already")
            apt(["install", "-y", self.deb])
            self.assertEqual(package_status(), "installed")
            self.start_from_the_menu()
            apt(["remove", "-y", "kuvo"])
            self.assertEqual(package_status(), "not-installed")
            left = [p for p in paths if p and os.path.lexists(p) and p not in existed]
            self.assertEqual(left, [])
        finally:
            if package_status() != "not-installed":
                run(["dpkg", "--purge", "kuvo"], check=False, timeout=300)

    def start_from_the_menu(self):
        entry = {}
        with open("/usr/share/applications/%s.desktop" % AppId, encoding="utf-8") as f:
            for line in f:
                key, _, value = line.rstrip("\n").partition("=")
                entry.setdefault(key, value)
        command = shlex.split(entry["Exec"])
        with XServer() as server, MenuStarted(command, os.path.join(WorkDir, "game"),
                                              server) as game:
            game.find_window()
            picture = game.wait_for("the map", lambda p: views.not_black_share(p) > 0.2)
            game.save(picture, "started-from-the-menu.png")
            game.request_close()
            self.assertEqual(game.wait_exit(), 0)
            self.assertEqual(game.output().splitlines(), [b"Initializing Map..."])


def deb822_paragraphs(text):
    """Paragraphs of a Debian control-style file: {field: value}, continuation lines joined
    with newlines and their leading space and lone dots taken off."""
    paragraphs = []
    for block in re.split(r"\n\s*\n", text.strip()):
        fields, name = {}, None
        for line in block.splitlines():
            if line[:1] in (" ", "\t") and name:
                fields[name] += "\n" + ("" if line.strip() == "." else line.strip())
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def apt(arguments):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    run(["apt-get", "-o", "DPkg::Lock::Timeout=120", "--no-install-recommends"] + arguments,
        timeout=600, env=env)


if __name__ == "__main__":
    SourceDir, WorkDir, EndToEndDir = (os.path.abspath(a) for a in sys.argv[1:4])
    os.makedirs(WorkDir, exist_ok=True)
    sys.path.insert(0, EndToEndDir)
    import views  # noqa: E402  (the end-to-end harness, found through the path above)
    import xsession  # noqa: E402
    from xsession import XServer  # noqa: E402

    class MenuStarted(xsession.Game):
        """The game as the desktop menu starts it: its command line, from the root folder,
        where there is no data file."""

        def __init__(self, command, work_dir, server):
            super().__init__("/", work_dir, server)
            self.command = command

        def __enter__(self):
            os.makedirs(self.work_dir, exist_ok=True)
            with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
                self.process = subprocess.Popen(
                    self.command, cwd="/",
                    env=dict(self.server.env(),
                             XDG_STATE_HOME=os.path.join(self.work_dir, "state")),
                    stdin=subprocess.DEVNULL,
                    stdout=out, stderr=err, start_new_session=True)
            return self

    xsession._end_on_terminate()
    # Further arguments pick tests, as unittest's own do (-k copyright).
    result = unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[4:], exit=False).result
    sys.exit(0 if result.wasSuccessful() else 1)
