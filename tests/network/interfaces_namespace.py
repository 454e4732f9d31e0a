#!/usr/bin/env python3
"""The option "interfaces" of an endpoint opened in a network namespace of
its own: "[]" with only the loopback interface, then the one 127.0.0.2
address given to it. Skipped (exit 77) where namespaces cannot be made."""
import os
import subprocess
import sys

LMRUN = os.path.abspath(sys.argv[1])
SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "namespace", "interfaces.bas")
UNSHARE = ["unshare", "-n"] if os.geteuid() == 0 else ["unshare", "-rn"]


def interfaces(setup):
    command = UNSHARE + ["sh", "-c", setup + 'exec "$0" "$1"', LMRUN, SCRIPT]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    proc = subprocess.run(command, capture_output=True, timeout=60, env=env)
    lines = [line for line in proc.stdout.decode().splitlines() if line.startswith("interfaces: ")]
    if proc.returncode != 0 or len(lines) != 1:
        raise SystemExit("FAIL: exit %d, stdout %r, stderr %r" % (proc.returncode, proc.stdout, proc.stderr))
    return lines[0][len("interfaces: "):]


def main():
    if subprocess.run(UNSHARE + ["true"], capture_output=True).returncode != 0:
        print("SKIP: this machine makes no network namespaces")
        return 77
    cases = [
        ("", "[]"),
        ("ip link set lo up && ip addr add 127.0.0.2/8 dev lo && ", '[{"address":"127.0.0.2","name":"lo"}]'),
    ]
    failed = 0
    for setup, wanted in cases:
        got = interfaces(setup)
        if got != wanted:
            failed += 1
            print("FAIL: after %r: got %s, wanted %s" % (setup, got, wanted))
    print("%d passed, %d failed" % (len(cases) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
