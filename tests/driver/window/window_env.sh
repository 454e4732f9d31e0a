# Sourced by the window tests before they start Xvfb. window_env HOME
# SUPPRESSIONS: the environment a program under test runs in there: Mesa's
# software GL, SDL's silent audio driver, a home folder of its own (the
# player keeps its settings under it), no desktop bus, and the leak
# checker's suppressions file.
window_env() {
    export LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy ORVANE_HEADLESS=1 HOME="$1" LC_ALL=C.UTF-8
    mkdir -p "$HOME"
    # Mesa's rasterizer and Xlib are preloaded so they stay mapped until the
    # leak check: SDL unloads Xlib at its end, and what Xlib still held (for
    # the GUI's text input) would be reported as lost.
    dri=$(ls /usr/lib/*/dri/swrast_dri.so 2>/dev/null | head -n 1)
    xlib=$(ls /usr/lib/*/libX11.so.6 2>/dev/null | head -n 1)
    export ORVANE_PRELOAD="$dri $xlib" ASAN_OPTIONS="verify_asan_link_order=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    # SDL would keep a connection buffer to the desktop bus to the end.
    export DBUS_SESSION_BUS_ADDRESS=disabled:
    export LSAN_OPTIONS="suppressions=$2${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}
