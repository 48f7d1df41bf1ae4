#!/usr/bin/python3
"""X11 steps the window tests need and that a desktop session or a window manager would do: stay connected to the
display, hold the focus in a window of our own, tell which application's window has the focus, ask a window to close
(WM_DELETE_WINDOW, as a title bar's close button does; under a bare Xvfb nobody else sends it), read what a window
tells the window manager and its size, resize it as a window manager would, and type into it as a keyboard does."""
import json
import sys
import time

from Xlib import X, XK, display, protocol
from Xlib.ext import xtest

screen_display = display.Display()
root = screen_display.screen().root


def toplevel_of(window):
    while True:
        parent = window.query_tree().parent
        if not parent or parent.id == root.id:
            return window
        window = parent


def windows_of_class(wanted):
    found = []
    pending = [root]
    while pending:
        window = pending.pop()
        try:
            names = window.get_wm_class()
            protocols = window.get_wm_protocols() or []
            viewable = window.get_attributes().map_state == X.IsViewable
            children = window.query_tree().children
        except Exception:  # a window that went away while we looked
            continue
        # Chromium keeps an unmapped group-leader window of the same class.
        if names and wanted in names and protocols and viewable:
            found.append(window)
        pending.extend(children)
    return found


command = sys.argv[1]
if command == "hold-focus":
    window = root.create_window(0, 0, 200, 200, 0, screen_display.screen().root_depth)
    window.set_wm_class("qmr-test-focus", "qmr-test-focus")
    window.map()
    screen_display.sync()
    time.sleep(0.2)
    window.set_input_focus(X.RevertToParent, X.CurrentTime)
    screen_display.sync()
    print("focused", flush=True)
    sys.stdin.read()  # until the test closes our standard input
elif command == "hold-display":
    # The connection made at the start is all it is for, as with a desktop session's own programs.
    print("connected", flush=True)
    sys.stdin.read()  # until the test closes our standard input
elif command == "mark":
    # An atom outlives the client that made it until the server resets.
    screen_display.intern_atom(sys.argv[2])
    screen_display.sync()
elif command == "marked":
    print("true" if screen_display.intern_atom(sys.argv[2], only_if_exists=True) else "false")
elif command == "focused-class":
    focus = screen_display.get_input_focus().focus
    names = None
    if not isinstance(focus, int):
        try:
            names = toplevel_of(focus).get_wm_class()
        except Exception:
            names = None
    print(names[1] if names else "")
elif command == "close":
    delete = screen_display.intern_atom("WM_DELETE_WINDOW")
    protocols = screen_display.intern_atom("WM_PROTOCOLS")
    windows = windows_of_class(sys.argv[2])
    for window in windows:
        message = protocol.event.ClientMessage(
            window=window, client_type=protocols, data=(32, [delete, X.CurrentTime, 0, 0, 0])
        )
        window.send_event(message, event_mask=0)
    screen_display.sync()
    print(len(windows))
elif command == "look":
    # What the window of the class shows the window manager: title, size hints, Motif hints and icon sizes, and
    # the icon of one size as ARGB numbers when asked.
    windows = windows_of_class(sys.argv[2])
    look = {"count": len(windows)}
    if windows:
        window = windows[0]

        def fields(name):
            prop = window.get_full_property(screen_display.intern_atom(name), X.AnyPropertyType, sizehint=1 << 22)
            return list(prop.value) if prop is not None else None

        def text(name):
            prop = window.get_full_property(screen_display.intern_atom(name), X.AnyPropertyType)
            if prop is None:
                return None
            value = prop.value
            return value.decode("utf-8", "replace") if isinstance(value, bytes) else str(value)

        hints = fields("WM_NORMAL_HINTS") or [0] * 18
        geometry = window.get_geometry()
        look["size"] = [geometry.width, geometry.height]
        look["title"] = text("_NET_WM_NAME")
        look["wmName"] = text("WM_NAME")
        look["minSize"] = hints[5:7] if hints[0] & 16 else None
        look["maxSize"] = hints[7:9] if hints[0] & 32 else None
        look["motif"] = fields("_MOTIF_WM_HINTS")
        icon = fields("_NET_WM_ICON") or []
        sizes, at = [], 0
        while at + 1 < len(icon):
            width, height = icon[at], icon[at + 1]
            if len(sys.argv) > 3 and width == int(sys.argv[3]):
                look["icon"] = icon[at + 2 : at + 2 + width * height]
            sizes.append([width, height])
            at += 2 + width * height
        look["iconSizes"] = sizes
    print(json.dumps(look))
elif command == "resize":
    # As a window manager that honours the size hints would resize the window of the class.
    windows = windows_of_class(sys.argv[2])
    for window in windows:
        window.configure(width=int(sys.argv[3]), height=int(sys.argv[4]))
    screen_display.sync()
    print(len(windows))
elif command == "keys":
    # The window of the class gets the input focus, then each argument is pressed and let go as a keyboard does it
    # (through the server's XTEST extension, so the browser sees real key events): a key with its modifiers
    # ("ctrl+shift+r", "Return", "F5"), or a pause in milliseconds.
    windows = windows_of_class(sys.argv[2])
    if windows:
        windows[0].set_input_focus(X.RevertToParent, X.CurrentTime)
        screen_display.sync()
        time.sleep(0.3)
        names = {"ctrl": "Control_L", "shift": "Shift_L", "alt": "Alt_L"}
        for step in sys.argv[3:]:
            if step.isdigit():
                time.sleep(int(step) / 1000)
                continue
            codes = []
            for name in step.split("+"):
                keysym = XK.string_to_keysym(names.get(name, name))
                if not keysym:
                    sys.exit("unknown key " + name)
                codes.append(screen_display.keysym_to_keycode(keysym))
            for code in codes:
                xtest.fake_input(screen_display, X.KeyPress, code)
            for code in reversed(codes):
                xtest.fake_input(screen_display, X.KeyRelease, code)
            screen_display.sync()
    print(len(windows))
else:
    sys.exit("unknown command " + command)
