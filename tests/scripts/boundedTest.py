#!/usr/bin/env python3
"""The limits of the test scripts' steps (tests/support/bounded.sh), each case a bash script that
sources it, run with a load margin of 1: a step that ends keeps its status and output; one that
hangs, in the script itself, in a command substitution or in a pipeline, ends the script at once
with a failure that names the step, and the script's clean-up still runs; a child that does not
end on SIGTERM is killed and named; run as a command, bounded.sh bounds one command."""
import os
import subprocess
import sys
import time

BOUNDED = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support", "bounded.sh")
PRELUDE = '. "$BOUNDED"\ntrap \'echo "clean-up ran"\' EXIT\n'
# A hang stands for a step that never returns; every case must end long before it would.
HANG = 60

# (name, script, exit status (None: any failure), lines the output must hold, lines it must not)
CASES = [
    ("a step that ends keeps its status and output",
     'bounded "the listing" 5 sh -c "echo said; exit 3"; echo "status $?"',
     0, ["said", "status 3", "clean-up ran"], ["FAIL"]),
    ("its output to a file",
     'bounded -o "$WORK/out" "the listing" 5 sh -c "echo said; echo more >&2"; echo "file $(tr "\\n" " " <"$WORK/out")"',
     0, ["file said more ", "clean-up ran"], ["FAIL"]),
    ("a hanging step ends the script",
     'bounded "the hanging step" 1 sleep %d; echo "went on"' % HANG,
     None, ["FAIL: the hanging step did not end within 1 s", "clean-up ran"], ["went on"]),
    ("a hanging step whose output goes to a file still names itself",
     'bounded -o "$WORK/out" "the hanging step" 1 sleep %d; echo "went on"' % HANG,
     None, ["FAIL: the hanging step did not end within 1 s", "clean-up ran"], ["went on"]),
    ("a hanging step in a command substitution ends the script",
     'x=$(bounded "the hanging read" 1 sleep %d); echo "went on"' % HANG,
     None, ["FAIL: the hanging read did not end within 1 s", "clean-up ran"], ["went on"]),
    ("a hanging step in a pipeline ends the script",
     'bounded "the hanging source" 1 sleep %d | cat; echo "went on"' % HANG,
     None, ["FAIL: the hanging source did not end within 1 s", "clean-up ran"], ["went on"]),
    ("a step that ignores SIGTERM is killed",
     'bounded "the stubborn step" 1 sh -c "trap \\"\\" TERM; sleep %d"; echo "went on"' % HANG,
     None, ["FAIL: the stubborn step did not end within 1 s", "clean-up ran"], ["went on"]),
    ("a child that ends on its signal",
     'sleep %d & boundedStop "the sleeper" 5 $!; echo "status $?"' % HANG,
     0, ["status 143"], ["FAIL"]),
    ("a child that does not end on SIGTERM",
     'sh -c "trap \\"\\" TERM; exec sleep %d" & sleep 0.2; boundedStop "the stubborn child" 1 $!; echo "status $?"' % HANG,
     0, ["FAIL: the stubborn child: the process did not end within 1 s and was killed", "status 124"], []),
    # As xWindowDriver runs its check: through /bin/sh.
    ("bounded.sh as a command",
     'sh -c \'"$BOUNDED" "the check" 1 sleep %d; echo "status $?"; "$BOUNDED" "the quick check" 1 true; echo "then $?"\'' % HANG,
     0, ["FAIL: the check did not end within 1 s", "status 1", "then 0"], []),
]

failures = []
work = os.environ.get("TMPDIR", "/tmp")
for name, script, status, present, absent in CASES:
    env = dict(os.environ, BOUNDED=BOUNDED, DROZZLE_LOAD_MARGIN="1", WORK=work)
    started = time.monotonic()
    try:
        r = subprocess.run(["bash", "-c", PRELUDE + script], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                           text=True, env=env, timeout=HANG / 2, start_new_session=True)
    except subprocess.TimeoutExpired as e:
        failures.append("%s: still running after %d s: %s" % (name, HANG / 2, e.stdout))
        continue
    took = time.monotonic() - started
    lines = r.stdout.splitlines()
    problems = []
    if (status is None and r.returncode == 0) or (status is not None and r.returncode != status):
        problems.append("exit status %d" % r.returncode)
    problems += ["no line %r" % want for want in present if not any(want in line for line in lines)]
    problems += ["the line %r" % bad for bad in absent if any(bad in line for line in lines)]
    print("%s: status %d after %.1f s%s" % (name, r.returncode, took, "" if not problems else " (%s)" % "; ".join(problems)))
    if problems:
        failures.append("%s: %s; output:\n%s" % (name, "; ".join(problems), r.stdout))

for failure in failures:
    print("FAIL: " + failure)
print("boundedTest: %s" % ("%d failure(s)" % len(failures) if failures else "all cases passed"))
sys.exit(1 if failures else 0)
