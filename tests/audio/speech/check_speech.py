#!/usr/bin/python3
"""Measures the speech kit's renderings from outside: speech_wav writes WAV
files, sox reads them (dropping the lead-in, as the speech plugin does) and
numpy measures length, pitch and formants.

check_speech.py SPEECH_WAV [--report]
With --report it prints every figure it measured.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

RATE = 22050
LEAD_IN = 1162
ANALYSIS_RATE = 10000
# The inventory's targets for the vowels measured here (F1, F2 in Hz).
TARGETS = {'AA': (730, 1090), 'IY': (270, 2290), 'UW': (300, 870)}

failures = []
checked = []
report = '--report' in sys.argv


def check(ok, what):
    checked.append(what)
    if report or not ok:
        print(('ok   ' if ok else 'FAIL ') + what)
    if not ok:
        failures.append(what)


def render(tool, folder, text, phonemes=False, rate=RATE, **voice):
    path = os.path.join(folder, 'speech.wav')
    args = [tool, path, text] + (['--phonemes'] if phonemes else [])
    for name, value in voice.items():
        args += ['--' + name, str(value)]
    subprocess.run(args, check=True)
    raw = subprocess.run(['sox', path, '-t', 'f32', '-c', '1', '-r', str(rate), '-', 'trim', '%ds' % LEAD_IN],
                         check=True, capture_output=True).stdout
    return np.frombuffer(raw, dtype='<f4').astype(np.float64)


def frame_rms(samples, size=220):
    n = len(samples) // size
    return np.sqrt((samples[:n * size].reshape(n, size) ** 2).mean(axis=1))


def spoken_seconds(samples):
    """From the first to the last 10 ms frame that is not silent."""
    loud = np.nonzero(frame_rms(samples) > 0.02)[0]
    return 0.0 if len(loud) == 0 else (loud[-1] - loud[0] + 1) * 220 / RATE


def fundamental(samples):
    """The median over voiced 40 ms windows of the autocorrelation's peak
    between 50 and 400 Hz."""
    found = pitch_track(samples)
    return float(np.median(found)) if found else 0.0


def pitch_track(samples):
    """The fundamental of each voiced 40 ms window, in time order."""
    size, found = 882, []
    for start in range(0, len(samples) - size, size // 2):
        window = samples[start:start + size]
        if np.sqrt((window ** 2).mean()) < 0.05:
            continue
        window = window - window.mean()
        corr = np.correlate(window, window, 'full')[size - 1:]
        low, high = RATE // 400, RATE // 50
        lag = low + int(np.argmax(corr[low:high]))
        if corr[lag] > 0.3 * corr[0]:
            found.append(RATE / lag)
    return found


def formants(samples, order=10):
    """F1 and F2 by linear prediction (autocorrelation method) over 30 ms
    windows of the middle half of the sound, taken at 10 kHz where only the
    first formants lie: the median of each."""
    loud = np.nonzero(frame_rms(samples, 100) > 0.02)[0]
    part = samples[loud[0] * 100:(loud[-1] + 1) * 100]
    part = part[len(part) // 4:3 * len(part) // 4]
    size, found = 300, []
    for start in range(0, len(part) - size, size // 2):
        window = part[start:start + size] * np.hamming(size)
        corr = np.correlate(window, window, 'full')[size - 1:size + order]
        matrix = np.array([[corr[abs(i - j)] for j in range(order)] for i in range(order)])
        coeffs = np.linalg.solve(matrix, corr[1:order + 1])
        poles = [r for r in np.roots(np.concatenate(([1.0], -coeffs))) if r.imag > 0]
        peaks = sorted(np.angle(r) * ANALYSIS_RATE / (2 * np.pi) for r in poles
                       if -np.log(abs(r)) * ANALYSIS_RATE / np.pi < 600
                       and np.angle(r) * ANALYSIS_RATE / (2 * np.pi) > 150)
        if len(peaks) >= 2:
            found.append(peaks[:2])
    return tuple(np.median(np.array(found), axis=0))


def within(value, expected, share=0.15):
    return abs(value - expected) <= share * expected


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        hello = spoken_seconds(render(tool, folder, 'HELLO WORLD'))
        check(0.5 <= hello <= 2.0, 'HELLO WORLD speaks for %.3f s after the lead-in (0.5 to 2)' % hello)

        pitches = {p: fundamental(render(tool, folder, 'HELLO WORLD', pitch=p)) for p in (48, 64, 96)}
        check(pitches[48] > pitches[64] > pitches[96],
              'pitch 48, 64, 96 give %.1f, %.1f, %.1f Hz, falling' % (pitches[48], pitches[64], pitches[96]))
        check(100 <= pitches[64] <= 150, 'pitch 64 gives %.1f Hz (100 to 150)' % pitches[64])

        # the last voiced stretch against the whole: a statement falls, a
        # question rises
        for text, rises in (('YOU ARE THERE.', False), ('ARE YOU THERE?', True)):
            track = pitch_track(render(tool, folder, text))
            end, whole = float(np.median(track[-3:])), float(np.median(track))
            check((end > 1.1 * whole) if rises else (end < 0.95 * whole),
                  '%s ends at %.1f Hz against %.1f Hz over the whole (%s)'
                  % (text, end, whole, 'rising' if rises else 'falling'))

        lengths = {s: spoken_seconds(render(tool, folder, 'HELLO WORLD', speed=s)) for s in (36, 72, 144)}
        for speed, ratio in ((36, 0.5), (144, 2.0)):
            measured = lengths[speed] / lengths[72]
            check(within(measured, ratio), 'speed %d speaks %.3f s, %.3f of speed 72 (%.1f within 15 %%)'
                  % (speed, lengths[speed], measured, ratio))

        def vowel_formants(vowel, **voice):
            return formants(render(tool, folder, vowel + '1', phonemes=True, rate=ANALYSIS_RATE, speed=255, **voice))

        for vowel, (f1, f2) in TARGETS.items():
            m1, m2 = vowel_formants(vowel)
            check(within(m1, f1) and within(m2, f2), 'sustained %s has F1 %.0f, F2 %.0f Hz (targets %d, %d)'
                  % (vowel, m1, m2, f1, f2))

        # each on a vowel whose other formant stays clear of the one moved
        plain, mouth = vowel_formants('UW'), vowel_formants('UW', mouth=192)
        check(within(mouth[0] / plain[0], 1.5), 'mouth 192 moves the F1 of UW from %.0f to %.0f Hz (x%.2f)'
              % (plain[0], mouth[0], mouth[0] / plain[0]))
        plain, throat = vowel_formants('AA'), vowel_formants('AA', throat=192)
        check(within(throat[1] / plain[1], 1.5), 'throat 192 moves the F2 of AA from %.0f to %.0f Hz (x%.2f)'
              % (plain[1], throat[1], throat[1] / plain[1]))

    print('%d passed, %d failed' % (len(checked) - len(failures), len(failures)))
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
