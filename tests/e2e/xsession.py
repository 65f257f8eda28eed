# SPDX-License-Identifier: GPL-2.0-or-later
"""A private X server (Xvfb), the real game in it, real key events and window captures.

Every process started here is ended here, also when a check fails or CTest stops the test.
"""
import ctypes
import os
import re
import select
import signal
import subprocess
import sys
import time
import unittest

import xwd

ScreenSize = (1600, 1200)
PictureSize = (640, 480)
WindowTitle = "Kuvo"
PollSeconds = 0.05


class Failure(AssertionError):
    pass


def _end_on_terminate():
    # CTest ends a test that runs past its time with SIGTERM; turning that into an ordinary exit
    # lets every cleanup below run, so no server or game is left behind.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))


def _stop(process):
    if process is None or process.poll() is not None:
        return
    try:
        os.killpg(process.pid, signal.SIGTERM)  # its own group, made by start_new_session
        process.wait(timeout=5)
    except (ProcessLookupError, subprocess.TimeoutExpired):
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()


def clean_environment(display=None):
    """The caller's environment without any way to a display except the one given."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY", "SDL_VIDEODRIVER")}
    if display is not None:
        env["DISPLAY"] = display
    return env


class XServer:
    """Xvfb on a free display number, chosen by the server itself (-displayfd)."""

    def __init__(self, timeout=30, size=ScreenSize):
        self.process = None
        self.display = None
        self.timeout = timeout
        self.size = size

    def __enter__(self):
        read_end, write_end = os.pipe()
        try:
            self.process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                 "%dx%dx24" % self.size, "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                start_new_session=True)
        except FileNotFoundError:
            os.close(read_end)
            os.close(write_end)
            raise Failure("Xvfb is not installed (Debian package xvfb)")
        os.close(write_end)
        text = b""
        deadline = time.monotonic() + self.timeout
        try:
            while not text.endswith(b"\n"):
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([read_end], [], [], left)[0]:
                    raise Failure("Xvfb gave no display number within %d s" % self.timeout)
                chunk = os.read(read_end, 64)
                if not chunk:
                    raise Failure("Xvfb ended before it was ready")
                text += chunk
        except BaseException:
            _stop(self.process)
            raise
        finally:
            os.close(read_end)
        self.display = ":" + text.decode().strip()
        return self

    def __exit__(self, *_):
        _stop(self.process)

    def env(self):
        return clean_environment(self.display)

    def run(self, *command, check=True):
        result = subprocess.run(command, env=self.env(), capture_output=True, text=True,
                                timeout=30)
        if check and result.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(command), result.stderr.strip()))
        return result


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _Event(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def send_close_request(display, window):
    """What a window manager sends when the user clicks the close button: a WM_PROTOCOLS
    client message carrying WM_DELETE_WINDOW. There is no window manager under Xvfb, and
    xdotool here can only destroy or kill a window, which no program sees as a close request."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                               ctypes.POINTER(_Event)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    handler_type = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
    x11.XSetErrorHandler.restype = ctypes.c_void_p
    x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
    errors = []
    # Xlib's own handler ends the whole process on an error (a window already gone), which
    # would skip every cleanup; this one only notes it.
    on_error = handler_type(lambda _display, _event: errors.append(1) or 0)
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot connect to " + display)
    previous = x11.XSetErrorHandler(ctypes.cast(on_error, ctypes.c_void_p))
    try:
        event = _Event()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        sent = x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
        x11.XSync(connection, 0)
        if not sent or errors:
            raise Failure("the close request did not reach window %#x" % window)
    finally:
        x11.XCloseDisplay(connection)
        x11.XSetErrorHandler(previous)


def focus_nothing(display):
    """Takes the keyboard focus from every window, as a click on another program would."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot connect to " + display)
    try:
        x11.XSetInputFocus(connection, 0, 0, 0)  # None, RevertToNone, CurrentTime
        x11.XSync(connection, 0)
    finally:
        x11.XCloseDisplay(connection)


class Game:
    """The game started from its run folder under a given X server (or none), with its
    settings and captures kept in the work folder, never the user's own. The host's on-screen
    notices are off unless asked for: most tests hold the window's pixels against the game's
    picture."""

    def __init__(self, run_dir, work_dir, server=None, prefix=(), args=(), env=None, cwd=None,
                 osd=False, program="kuvo"):
        self.run_dir, self.work_dir, self.server = run_dir, work_dir, server
        self.program = program
        self.prefix = list(prefix)
        self.args = ([] if osd else ["--no-osd"]) + list(args)
        self.extra_env = dict(env or {})
        self.cwd = cwd or run_dir
        self.process = None
        self.window = None
        self.scale = None
        self.last = None
        self.out_path = os.path.join(work_dir, "kuvo.out")
        self.err_path = os.path.join(work_dir, "kuvo.err")

    def __enter__(self):
        os.makedirs(self.work_dir, exist_ok=True)
        env = self.server.env() if self.server else clean_environment()
        env.update(XDG_CONFIG_HOME=os.path.join(self.work_dir, "config"),
                   XDG_DATA_HOME=os.path.join(self.work_dir, "data"),
                   XDG_STATE_HOME=os.path.join(self.work_dir, "state"))
        env.update(self.extra_env)
        with open(self.out_path, "wb") as out, open(self.err_path, "wb") as err:
            self.process = subprocess.Popen(
                self.prefix + [os.path.join(self.run_dir, self.program)] + self.args,
                cwd=self.cwd,
                env=env,
                stdin=subprocess.DEVNULL, stdout=out, stderr=err, start_new_session=True)
        return self

    def __exit__(self, *_):
        _stop(self.process)

    def output(self):
        with open(self.out_path, "rb") as f:
            return f.read()

    def errors(self):
        with open(self.err_path, "rb") as f:
            return f.read().decode(errors="replace")

    def wait_error(self, pattern, timeout=10, after=0):
        """Waits for a line on standard error, past its first `after` lines, that matches
        `pattern`; returns its match."""
        deadline = time.monotonic() + timeout
        while True:
            for line in self.errors().splitlines()[after:]:
                found = re.search(pattern, line)
                if found:
                    return found
            if time.monotonic() > deadline:
                raise Failure("no line like %r on standard error; it holds: %r"
                              % (pattern, self.errors()))
            time.sleep(PollSeconds)

    def title(self):
        return self.server.run("xdotool", "getwindowname", str(self.window)).stdout.strip()

    def wait_title(self, expected, timeout=10):
        """Waits for the window title to read `expected` (the game takes its keys a moment
        after they are sent)."""
        deadline = time.monotonic() + timeout
        while True:
            got = self.title()
            if got == expected:
                return
            if time.monotonic() > deadline:
                raise Failure("the title reads %r, not %r" % (got, expected))
            time.sleep(PollSeconds)

    def wait_exit(self, timeout=30):
        try:
            return self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the game did not end within %d s" % timeout)

    def running(self):
        return self.process.poll() is None

    def find_window(self, timeout=60):
        """Waits for the game's window to be shown; returns its size in pixels."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if not self.running():
                raise Failure("the game ended (code %d) before its window showed"
                              % self.process.returncode)
            found = self.server.run("xdotool", "search", "--name",
                                    "^%s( - .*)?$" % WindowTitle, check=False)
            for line in found.stdout.split():
                info = self._window_info(int(line))
                if info.get("Map State") == "IsViewable":
                    self.window = int(line)
                    width, height = int(info["Width"]), int(info["Height"])
                    self.scale = max(1, width // PictureSize[0])
                    return width, height
            time.sleep(PollSeconds * 4)
        raise Failure("no window titled %r within %d s" % (WindowTitle, timeout))

    def _window_info(self, window):
        result = self.server.run("xwininfo", "-id", str(window), check=False)
        info = {}
        for line in result.stdout.splitlines():
            key, _, value = line.strip().partition(":")
            info[key.strip()] = value.strip()
        return info

    def capture(self):
        """The window's picture in 640 x 480 picture coordinates."""
        result = subprocess.run(["xwd", "-id", str(self.window), "-silent"],
                                env=self.server.env(), capture_output=True, timeout=30)
        if result.returncode != 0:
            raise Failure("xwd failed: " + result.stderr.decode(errors="replace").strip())
        self.last = xwd.read_xwd(result.stdout).scaled_down(self.scale)
        return self.last

    def wait_for(self, what, predicate, timeout=30):
        """Captures until predicate(picture) holds; keeps the last capture for the report."""
        deadline = time.monotonic() + timeout
        while True:
            picture = self.capture()
            if predicate(picture):
                return picture
            if time.monotonic() > deadline:
                path = os.path.join(self.work_dir, "failed-%s.png" % what.replace(" ", "-"))
                picture.save_png(path)
                raise Failure("timed out waiting for %s (last picture: %s)" % (what, path))
            if not self.running():
                raise Failure("the game ended (code %d) while waiting for %s"
                              % (self.process.returncode, what))
            time.sleep(PollSeconds)

    def key(self, name):
        """One real key press and release, through the XTEST extension, to the focused window."""
        self.server.run("xdotool", "windowfocus", "--sync", str(self.window))
        self.server.run("xdotool", "key", name)

    def request_close(self):
        send_close_request(self.server.display, self.window)

    def save(self, picture, name):
        picture.save_png(os.path.join(self.work_dir, name))


def main():
    """Runs the tests of the calling script: python3 <script> <run folder> <work folder>."""
    _end_on_terminate()
    if len(sys.argv) < 3:
        sys.exit("usage: %s <run folder> <work folder> [test names]" % sys.argv[0])
    global RunDir, WorkDir
    RunDir, WorkDir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    os.makedirs(WorkDir, exist_ok=True)
    unittest.main(argv=[sys.argv[0], "-v"] + sys.argv[3:])


RunDir = None
WorkDir = None
