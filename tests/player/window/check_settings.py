#!/usr/bin/env python3
"""check_settings.py FILE: true (status 0) when the player's settings file
is a JSON object holding every key the player writes, with values of the
kind each key keeps: the options and window geometry, and three integers
for each of the six buttons of the eight pads."""
import json
import sys

BOOLS = ["maximize_window", "fix_canvas_ratio", "full_screen", "show_stat", "pause_on_focus_lost",
         "onscreen_gamepad_enabled", "onscreen_gamepad_swap_ab", "api_get_clipboard_text_enabled",
         "api_sys_enabled"]
INTS = ["display_x", "display_y", "display_width", "display_height", "monitor_index"]
FLOATS = ["onscreen_gamepad_scale", "onscreen_gamepad_padding_x", "onscreen_gamepad_padding_y",
          "onscreen_keyboard_size"]
BUTTONS = ["button_%d_%d_%s" % (p, b, f) for p in range(8) for b in range(6) for f in ("dev", "index", "value")]


def main():
    with open(sys.argv[1]) as f:
        settings = json.load(f)
    wrong = [k for k in BOOLS if not isinstance(settings.get(k), bool)]
    wrong += [k for k in INTS + BUTTONS if type(settings.get(k)) is not int]
    wrong += [k for k in FLOATS if type(settings.get(k)) is not float]
    if wrong:
        sys.exit("missing or of the wrong kind: " + ", ".join(wrong))
    if settings["display_width"] != 640 or settings["display_height"] != 512:
        sys.exit("window size %dx%d" % (settings["display_width"], settings["display_height"]))


if __name__ == "__main__":
    main()
