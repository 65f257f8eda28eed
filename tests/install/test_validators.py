# SPDX-License-Identifier: GPL-2.0-or-later
"""The desktop entry, the AppStream metainfo and the manual page as the build made them for
installing, checked by the validators the desktops and man themselves use.

python3 test_validators.py <build folder>
"""
import os
import re
import subprocess
import sys
import unittest

AppId = "io.github.kuvogame.kuvo"


def run(command, **kwargs):
    env = dict(os.environ, LC_ALL="C.UTF-8", MANWIDTH="80")
    return subprocess.run(command, capture_output=True, text=True, timeout=60, env=env, **kwargs)


class Validators(unittest.TestCase):
    def packaging(self, name):
        return os.path.join(BuildDir, "packaging", name)

    def test_each_validator_passes_and_says_nothing_against_the_file(self):
        # (what, command, lines of output that are not findings)
        cases = [
            ("desktop entry", ["desktop-file-validate", self.packaging(AppId + ".desktop")],
             []),
            ("metainfo", ["appstreamcli", "validate", "--no-net", "--pedantic",
                          self.packaging(AppId + ".metainfo.xml")],
             [r"^$", r"Validation was successful"]),
        ]
        for what, command, benign in cases:
            with self.subTest(what):
                result = run(command)
                findings = [line for line in (result.stdout + result.stderr).splitlines()
                            if not any(re.search(b, line) for b in benign)]
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertEqual(findings, [])

    def test_manual_pages_render_without_a_warning(self):
        cases = [("kuvo.6", ("OPTIONS", "KEYS", "HOST KEYS", "DATA FILES", "FILES",
                             "EXIT STATUS", "DIAGNOSTICS")),
                 ("kuvo-tools.1", ("SYNOPSIS", "DESCRIPTION"))]
        for page, sections in cases:
            with self.subTest(page):
                result = run(["man", "--warnings", "-l", self.packaging("man/" + page)])
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, "")
                for section in sections:
                    self.assertIn("\n%s\n" % section, result.stdout)

    def test_manual_page_documents_every_option_the_game_offers(self):
        # The options as the game itself lists them; the page prints dashes plainly.
        game = os.path.join(BuildDir, "bin", "kuvo")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        usage = subprocess.run([game, "--help"], capture_output=True, text=True, timeout=30,
                               env=env, stdin=subprocess.DEVNULL)
        if usage.returncode != 0:
            self.skipTest("this build of the game has no --help")
        page = run(["man", "-l", self.packaging("man/kuvo.6")]).stdout
        options = set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", usage.stdout))
        self.assertTrue(options)
        self.assertEqual(sorted(o for o in options if o not in page), [])


if __name__ == "__main__":
    BuildDir = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0], "-v"])
