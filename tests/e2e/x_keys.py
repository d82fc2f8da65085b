#!/usr/bin/env python3
"""Key presses sent to the X server of $DISPLAY as a keyboard would send them, each
stamped on the monotonic clock (the clock of the game's frame log) just before it goes
out. Standard library only: the X test extension is reached through ctypes.

  x_keys.py taps KEY SECONDS OUT   presses and releases KEY at random moments for SECONDS
  x_keys.py hold KEY SECONDS OUT   holds KEY down for SECONDS, then releases it

KEY is an X key name (x, Right). OUT gets one line per press: its time and its
release's time, in ns.
"""
import ctypes
import random
import sys
import time

TAP_HOLD_S = 0.03            # far shorter than any key repeat delay
TAP_GAP_S = (0.10, 0.25)     # between a release and the next press: never a steady cadence


class XKeyboard:
    def __init__(self):
        self.xlib = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.xlib.XStringToKeysym.restype = ctypes.c_ulong
        self.xlib.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.xlib.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.xlib.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.xlib.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.display = self.xlib.XOpenDisplay(None)
        if not self.display:
            raise SystemExit("cannot open the X display")

    def keycode(self, name):
        code = self.xlib.XKeysymToKeycode(self.display, self.xlib.XStringToKeysym(name.encode()))
        if code == 0:
            raise SystemExit(f"no key {name!r} on this keyboard")
        return code

    def send(self, code, down):
        """The time just before the event went out."""
        stamp = time.monotonic_ns()
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.xlib.XFlush(self.display)
        return stamp


def taps(keyboard, code, seconds):
    chance = random.Random()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        time.sleep(chance.uniform(*TAP_GAP_S))
        pressed = keyboard.send(code, True)
        time.sleep(TAP_HOLD_S)
        yield pressed, keyboard.send(code, False)


def hold(keyboard, code, seconds):
    pressed = keyboard.send(code, True)
    time.sleep(seconds)
    yield pressed, keyboard.send(code, False)


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("taps", "hold"):
        raise SystemExit(__doc__)
    keyboard = XKeyboard()
    code = keyboard.keycode(sys.argv[2])
    presses = (taps if sys.argv[1] == "taps" else hold)(keyboard, code, float(sys.argv[3]))
    with open(sys.argv[4], "w") as out:
        for pressed, released in presses:
            out.write(f"{pressed} {released}\n")


if __name__ == "__main__":
    main()
