#!/usr/bin/env python3
"""The reader of a child's output that the end-to-end scripts judge a child's words with
(tests/support/childOutput.py): once the child has ended, finish() gives every line, also one
that a process the child started writes after the child's end; lines() shows each line while the
child still runs; and an output that does not end makes finish() give up at its limit."""
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from childOutput import ChildOutput  # noqa: E402

LOAD_MARGIN = float(os.environ.get("DROZZLE_LOAD_MARGIN", "4"))
failures = []


def check(what, condition, detail=""):
    if not condition:
        failures.append("%s%s" % (what, (": " + detail) if detail else ""))


def start(script):
    return subprocess.Popen(["sh", "-c", script], stdout=subprocess.PIPE, text=True, start_new_session=True)


# The child writes its first line and ends at once, while a process it started holds the output
# and writes the last line half a second later: the child's end is not the output's.
proc = start("echo FIRST; (sleep 0.5; echo LAST) & exit 0")
out = ChildOutput(proc.stdout)
proc.wait(timeout=10 * LOAD_MARGIN)
ended = out.finish(10 * LOAD_MARGIN)
check("a line written after the child's end", ended and out.lines() == ["FIRST\n", "LAST\n"],
      "finished %s, lines %s" % (ended, out.lines()))

# Children that end the moment they have written their last line, many times: every run has it.
missed = 0
for i in range(20):
    proc = start("echo ONE; echo LAST%d" % i)
    out = ChildOutput(proc.stdout)
    proc.wait(timeout=10 * LOAD_MARGIN)
    if not out.finish(10 * LOAD_MARGIN) or out.lines() != ["ONE\n", "LAST%d\n" % i]:
        missed += 1
check("the last line of a child that ends with it", missed == 0, "%d of 20 runs missed it" % missed)

# An output that stays open: the line before shows while the child runs, and finish() ends at its
# limit, saying that the output has not ended.
proc = start("echo READY; exec sleep 60")
try:
    out = ChildOutput(proc.stdout)
    deadline = time.monotonic() + 10 * LOAD_MARGIN
    while out.lines() != ["READY\n"] and time.monotonic() < deadline:
        time.sleep(0.01)
    check("a line of a child that still runs", out.lines() == ["READY\n"], "lines %s" % out.lines())
    check("an output that does not end", not out.finish(0.2), "finish() says it ended")
    check("what came of an output that does not end", out.lines() == ["READY\n"], "lines %s" % out.lines())
finally:
    os.killpg(proc.pid, signal.SIGKILL)
    proc.wait()

for failure in failures:
    print("FAIL: " + failure)
print("childOutputTest: %s" % ("%d failure(s)" % len(failures) if failures else "all cases passed"))
sys.exit(1 if failures else 0)
