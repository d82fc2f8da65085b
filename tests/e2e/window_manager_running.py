"""Tells whether a window manager runs on the X display: the exit status is 0 when another
client holds the root window's substructure redirect, which only a window manager takes
(asking for it then fails with BadAccess), 1 when none does, 2 without a display."""
import ctypes

SUBSTRUCTURE_REDIRECT_MASK = 1 << 20
BAD_ACCESS = 10


class ErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p), ("resourceid", ctypes.c_ulong),
                ("serial", ctypes.c_ulong), ("error_code", ctypes.c_ubyte),
                ("request_code", ctypes.c_ubyte), ("minor_code", ctypes.c_ubyte)]


x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(ErrorEvent))
x11.XSetErrorHandler.argtypes = [HANDLER]

errors = []
handler = HANDLER(lambda display, event: errors.append(event.contents.error_code) or 0)
x11.XSetErrorHandler(handler)
display = x11.XOpenDisplay(None)
if not display:
    raise SystemExit(2)
# Closing the connection gives the redirect back at once should nobody have held it.
x11.XSelectInput(display, x11.XDefaultRootWindow(display), SUBSTRUCTURE_REDIRECT_MASK)
x11.XSync(display, 0)
raise SystemExit(0 if BAD_ACCESS in errors else 1)
