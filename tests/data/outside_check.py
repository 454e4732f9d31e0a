"""What the cross-checks with outside tools share: running a script through
lmrun in a work folder, collecting failures and the closing count line."""
import os
import subprocess


def run_script(lmrun, work, name, text):
    """Writes the script into work, runs it there, and answers its printed
    lines (without the fiber lines) and its standard error."""
    with open(os.path.join(work, name), "w") as f:
        f.write(text)
    run = subprocess.run([lmrun, name], cwd=work, capture_output=True, text=True, timeout=60)
    return [l for l in run.stdout.splitlines() if "main fiber" not in l], run.stderr


def check(condition, message, failures):
    if not condition:
        failures.append(message)


def report(failures):
    for failure in failures:
        print("FAIL", failure)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    return 1 if failures else 0
