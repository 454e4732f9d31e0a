#!/usr/bin/env python3
"""Bakes MIDI files written here with midi_to_pcm and measures the PCM from
the outside: sox reads the WAV made of it (length, level) and an
autocorrelation finds its pitch.

check_midi_bake.py MIDI_TO_PCM [GENERAL_MIDI.sf2]
"""
import os
import struct
import subprocess
import sys
import tempfile
import wave

RATE = 22050


def var_length(value):
    out = [value & 0x7F]
    value >>= 7
    while value:
        out.insert(0, 0x80 | (value & 0x7F))
        value >>= 7
    return bytes(out)


def midi_file(events, division=480):
    """events: (delta ticks, bytes); 480 ticks a beat at the default 120 bpm
    make a millisecond 0.96 ticks, so times are given in beats."""
    track = b''.join(var_length(delta) + data for delta, data in events) + b'\x00\xff\x2f\x00'
    return (b'MThd' + struct.pack('>IHHH', 6, 0, 1, division) +
            b'MTrk' + struct.pack('>I', len(track)) + track)


def bake(tool, folder, name, midi, font=None):
    path = os.path.join(folder, name + '.mid')
    with open(path, 'wb') as f:
        f.write(midi)
    pcm = os.path.join(folder, name + '.pcm')
    args = [tool, path, pcm] + ([font] if font else [])
    duration, count = map(int, subprocess.run(args, check=True, capture_output=True, text=True).stdout.split())
    with open(pcm, 'rb') as f:
        data = f.read()
    wav = os.path.join(folder, name + '.wav')
    with wave.open(wav, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(data)
    return duration, count, wav, list(struct.unpack('<%dh' % (len(data) // 2), data))


def sox_info(wav):
    samples = int(subprocess.run(['sox', '--i', '-s', wav], check=True, capture_output=True, text=True).stdout)
    stat = subprocess.run(['sox', wav, '-n', 'stat'], check=True, capture_output=True, text=True).stderr
    fields = {line.split(':')[0].strip(): line.split(':')[1].strip() for line in stat.splitlines() if ':' in line}
    return samples, float(fields['RMS     amplitude'])


def pitch(samples, low=100, high=1000):
    """The fundamental by normalised autocorrelation: the first lag whose
    peak comes within 90 % of the best one, refined by a parabola."""
    mean = sum(samples) / len(samples)
    x = [s - mean for s in samples]
    n = len(x)
    score = {}
    for lag in range(RATE // high - 1, RATE // low + 2):
        a, b = x[:n - lag], x[lag:]
        den = (sum(p * p for p in a) * sum(q * q for q in b)) ** 0.5 or 1.0
        score[lag] = sum(p * q for p, q in zip(a, b)) / den
    top = max(score.values())
    lags = sorted(score)[1:-1]
    lag = next(l for l in lags if score[l] >= 0.9 * top and score[l - 1] <= score[l] >= score[l + 1])
    y0, y1, y2 = score[lag - 1], score[lag], score[lag + 1]
    curve = y0 - 2 * y1 + y2
    return RATE / (lag + ((y0 - y2) / (2 * curve) if curve else 0.0))


def check(condition, message):
    if not condition:
        sys.exit('FAIL: ' + message)
    print('ok:', message)


def main():
    tool = sys.argv[1]
    font = sys.argv[2] if len(sys.argv) > 2 else None
    with tempfile.TemporaryDirectory() as folder:
        # Middle C from 0 to 1000 ms (two beats at 120 bpm).
        note = midi_file([(0, b'\x90\x3c\x7f'), (960, b'\x80\x3c\x00')])
        duration, count, wav, samples = bake(tool, folder, 'builtin', note)
        check(duration == 1000 and count == 22050, f'1000 ms bakes to 22050 samples (got {duration} ms, {count})')
        sox_samples, rms = sox_info(wav)
        check(sox_samples == 22050, f'sox reads 22050 samples (got {sox_samples})')
        check(rms > 0.05, f'the built-in font is not silent (RMS {rms:.3f})')
        # The ramp loops over 49 samples at 22050 Hz on root key 60.
        hertz = pitch(samples[2205:2205 + 4096])
        check(abs(hertz - 450.0) <= 450.0 * 0.02, f'the built-in ramp sounds at 450 Hz (got {hertz:.2f})')

        if font is None or not os.path.exists(font):
            print('skip: no General MIDI SoundFont installed')
            return
        duration, count, wav, samples = bake(tool, folder, 'piano', note, font)
        sox_samples, rms = sox_info(wav)
        check(count == 22050 and sox_samples == 22050, 'the General MIDI font bakes the same length')
        check(rms > 0.005, f'its piano is not silent (RMS {rms:.4f})')
        hertz = pitch(samples[2205:2205 + 4096])
        check(abs(hertz - 261.626) <= 261.626 * 0.01, f'its middle C sounds at 261.63 Hz (got {hertz:.2f})')


if __name__ == '__main__':
    main()
