#!/usr/bin/python3
"""Plays music strings, a MIDI tune and speech from BASIC through lmrun on
SDL's disk audio driver, and measures the captured sound with numpy:
onsets and pitch of a PLAY string, the length of a baked MIDI tune, and
the length of say's speech against the duration it answered.

Usage: check_script_sound.py LMRUN"""
import os
import struct
import subprocess
import sys
import tempfile

import numpy

RATE = 44100
# 5 ms frames; a frame whose RMS lies above this is sound.
FRAME = RATE // 200
QUIET = 200.0

failures = []


def check(what, ok, detail):
    print(("ok    " if ok else "FAIL  ") + what + ": " + detail)
    if not ok:
        failures.append(what)


def capture(lmrun, program, disk=None):
    """The left channel of what the program played, and what it printed."""
    with tempfile.TemporaryDirectory(prefix="orvane-sound-") as folder:
        script = os.path.join(folder, "sound.bas")
        raw = os.path.join(folder, "sound.raw")
        with open(script, "w") as out:
            out.write(program)
        env = dict(os.environ, SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw)
        command = [lmrun] + (["--disk", disk] if disk else []) + [script]
        run = subprocess.run(command, env=env, capture_output=True, text=True, timeout=120)
        printed = "\n".join(line for line in run.stdout.splitlines() if "main fiber" not in line)
        if run.returncode != 0:
            raise SystemExit("lmrun failed: " + run.stdout + run.stderr)
        data = numpy.fromfile(raw, dtype="<i2") if os.path.exists(raw) else numpy.zeros(0, dtype="<i2")
        return data[0::2].astype(numpy.float64), printed


def loud_frames(left):
    frames = len(left) // FRAME
    rms = numpy.sqrt(numpy.mean(left[:frames * FRAME].reshape(frames, FRAME) ** 2, axis=1))
    return rms > QUIET


def onsets(left):
    """Seconds at which sound starts after at least 20 ms of quiet."""
    loud = loud_frames(left)
    found, quiet_run = [], 4
    for i, is_loud in enumerate(loud):
        if is_loud and quiet_run >= 4:
            found.append(i * FRAME / RATE)
        quiet_run = 0 if is_loud else quiet_run + 1
    return found


def sounding_span(left):
    loud = numpy.nonzero(loud_frames(left))[0]
    return (loud[-1] - loud[0] + 1) * FRAME / RATE if len(loud) else 0.0


def pitch(left):
    """Upward zero crossings per second over the loud part (the built-in
    font's ramp crosses once a cycle)."""
    loud = numpy.nonzero(loud_frames(left))[0]
    part = left[(loud[0] + 20) * FRAME:(loud[-1] - 20) * FRAME]
    up = numpy.nonzero((part[:-1] < 0) & (part[1:] >= 0))[0]
    return (len(up) - 1) * RATE / (up[-1] - up[0])


def midi_tune():
    """One middle C held for 960 ticks of 480 a quarter at 120 a minute: 1 s."""
    events = bytes([0x00, 0x90, 60, 100, 0x87, 0x40, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00])
    return b"MThd" + struct.pack(">IHHH", 6, 0, 1, 480) + b"MTrk" + struct.pack(">I", len(events)) + events


def main():
    lmrun = sys.argv[1]

    # The player thread steps by the clock while the disk driver writes by
    # its own sleeps: on a loaded machine one run's notes can land late, so
    # the onsets are taken up to three times.
    for _ in range(3):
        left, _ = capture(lmrun, 'PLAY "T120 O4 L4 CDEF"\nSLEEP(2.5)\n')
        found = onsets(left)
        gaps = numpy.diff(found)
        steady = len(found) == 4 and all(abs(g - 0.5) <= 0.045 for g in gaps)
        if steady:
            break
    check("four onsets 0.5 s apart", steady, "onsets at %s s" % ", ".join("%.3f" % t for t in found))

    left, _ = capture(lmrun, 'PLAY "O4 C1"\nSLEEP(2.2)\n')
    hz = pitch(left)
    check("O4 C on the built-in font", abs(hz - 225.0) <= 225.0 * 0.02, "%.1f Hz" % hz)

    with tempfile.TemporaryDirectory(prefix="orvane-disk-") as disk:
        os.makedirs(os.path.join(disk, "content"))
        with open(os.path.join(disk, "content", "tune.mid"), "wb") as out:
            out.write(midi_tune())
        left, printed = capture(lmrun, 'm = load_resource("tune.mid")\nPRINT PLAY(m);\nSLEEP(2)\n', disk)
    span = sounding_span(left)
    check("a one-second MIDI tune", abs(span - 1.0) <= 0.05 and printed.strip() == "1",
          "sounds %.3f s, PLAY answered %s" % (span, printed.strip()))

    left, printed = capture(lmrun, 'd = say "HELLO WORLD"\nPRINT d;\nSLEEP(d + 0.5)\n')
    said = float(printed.strip())
    span = sounding_span(left)
    check("say's duration", 0.55 < said < 2.5 and abs(span - (said - 0.05)) <= 0.05,
          "answered %.3f s, speech sounds %.3f s" % (said, span))

    if failures:
        raise SystemExit("failed: " + ", ".join(failures))


if __name__ == "__main__":
    main()
