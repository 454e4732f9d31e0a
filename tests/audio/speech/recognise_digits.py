#!/usr/bin/python3
"""Says the ten digit words one by one with the speech kit and prints what
pocketsphinx (Debian's pocketsphinx with pocketsphinx-en-us) hears: once
with its general English language model, once held to a grammar of the ten
words. A report for people, with no pass mark.

recognise_digits.py SPEECH_WAV
"""
import os
import subprocess
import sys
import tempfile

WORDS = ['ZERO', 'ONE', 'TWO', 'THREE', 'FOUR', 'FIVE', 'SIX', 'SEVEN', 'EIGHT', 'NINE']
GRAMMAR = '#JSGF V1.0;\ngrammar digits;\npublic <digit> = %s;\n' % ' | '.join(w.lower() for w in WORDS)


def hear(wav, extra):
    result = subprocess.run(['pocketsphinx_continuous', '-infile', wav, '-logfn', os.devnull] + extra,
                            capture_output=True, text=True)
    return ' '.join(result.stdout.split()) or '(nothing)'


def main():
    tool = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        grammar = os.path.join(folder, 'digits.gram')
        with open(grammar, 'w') as f:
            f.write(GRAMMAR)
        heard_free = heard_digits = 0
        print('%-6s %-16s %s' % ('said', 'English model', 'digit grammar'))
        for word in WORDS:
            spoken = os.path.join(folder, word + '.wav')
            sixteen = os.path.join(folder, word + '16.wav')
            subprocess.run([tool, spoken, word], check=True)
            # the recogniser's model wants 16 kHz 16-bit; the lead-in is
            # dropped as the speech plugin drops it
            subprocess.run(['sox', spoken, '-r', '16000', '-b', '16', sixteen, 'trim', '1162s', 'pad', '0.3', '0.3'],
                           check=True)
            free, digits = hear(sixteen, []), hear(sixteen, ['-jsgf', grammar])
            heard_free += free == word.lower()
            heard_digits += digits == word.lower()
            print('%-6s %-16s %s' % (word, free, digits))
        print('recognised: %d of 10 with the English model, %d of 10 with the digit grammar'
              % (heard_free, heard_digits))


if __name__ == '__main__':
    main()
