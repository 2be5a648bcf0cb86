#!/usr/bin/env python3
"""Runs scripts/setup.sh in a copy of its tree with a PATH whose package tools (dpkg-query,
apt-get, apt, dpkg, sudo, apt-cache, dpkg-source) are stand-ins that note each call: a set-up that
finds every package installed makes one dpkg-query call for all of them and no other call of the
package system; with packages missing (never seen by dpkg, or not fully installed) it installs
exactly those, after one update of the package lists. The engine's source is there already (its
header is made in the copy), so that part of the script stays quiet."""
import os
import shutil
import stat
import subprocess
import sys
import tempfile

SETUP = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "setup.sh")

# The stand-in of dpkg-query: answers -W -f=<format> <package>... as dpkg does, from the states in
# $STAND_IN_STATES ("package=state;..."; a package without one is installed, one with "unknown" is
# left out of the answer, as a package dpkg has never seen).
DPKG_QUERY = r'''#!/usr/bin/env python3
import os, sys
states = dict(item.split("=", 1) for item in os.environ.get("STAND_IN_STATES", "").split(";") if item)
fmt, packages = "${Package}\n", []
args = sys.argv[1:]
i = 0
while i < len(args):
    a = args[i]
    if a.startswith("-f=") or a.startswith("--showformat="):
        fmt = a.split("=", 1)[1]
    elif a in ("-f", "--showformat"):
        i += 1
        fmt = args[i]
    elif not a.startswith("-"):
        packages.append(a)
    i += 1
with open(os.environ["STAND_IN_LOG"], "a") as log:
    log.write("dpkg-query " + " ".join(packages) + "\n")
unknown = False
for p in packages:
    state = states.get(p, "install ok installed")
    if state == "unknown":
        sys.stderr.write("dpkg-query: no packages found matching %s\n" % p)
        unknown = True
        continue
    out = fmt.replace("${Package}", p).replace("${binary:Package}", p).replace("${Status}", state)
    out = out.replace("${db:Status-Status}", state.split()[-1]).replace("\\n", "\n")
    sys.stdout.write(out)
sys.exit(1 if unknown else 0)
'''

# Every other tool: notes its call; sudo runs what it is given.
RECORDER = '''#!/usr/bin/env bash
printf '%s\\n' "$(basename "$0") $*" >>"$STAND_IN_LOG"
if [ "$(basename "$0")" = sudo ]; then exec "$@"; fi
exit 0
'''

TOOLS = ["apt-get", "apt", "dpkg", "sudo", "apt-cache", "dpkg-source"]


def packages_of_setup():
    with open(SETUP) as f:
        text = f.read()
    body = text.split("PACKAGES=(", 1)[1].split(")", 1)[0]
    return body.split()


def run_setup(states):
    root = tempfile.mkdtemp(prefix="setup_test_")
    try:
        os.makedirs(os.path.join(root, "scripts"))
        shutil.copy(SETUP, os.path.join(root, "scripts", "setup.sh"))
        header = os.path.join(root, ".cache", "irrlicht-source", "source", "Irrlicht", "CGUIButton.h")
        os.makedirs(os.path.dirname(header))
        open(header, "w").close()
        tools = os.path.join(root, "bin")
        os.makedirs(tools)
        for name, text in [("dpkg-query", DPKG_QUERY)] + [(t, RECORDER) for t in TOOLS]:
            path = os.path.join(tools, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, os.stat(path).st_mode | stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH)
        log = os.path.join(root, "calls.log")
        open(log, "w").close()
        env = dict(os.environ)
        env["PATH"] = tools + os.pathsep + env.get("PATH", "/usr/bin:/bin")
        env["STAND_IN_LOG"] = log
        env["STAND_IN_STATES"] = ";".join("%s=%s" % kv for kv in states.items())
        r = subprocess.run(["bash", os.path.join(root, "scripts", "setup.sh")], env=env, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, text=True, timeout=60)
        with open(log) as f:
            calls = [line.rstrip("\n") for line in f if line.strip()]
        return r.returncode, r.stdout, calls
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    packages = packages_of_setup()
    failures = []
    if len(packages) < 10:
        print("setup.sh lists only %d packages: the PACKAGES list was not found" % len(packages))
        return 1
    cases = [
        ("everything installed", {}, []),
        ("a package never installed and one half configured",
         {"sox": "unknown", "xdotool": "install ok half-configured"}, ["xdotool", "sox"]),
        ("a package removed, its configuration kept", {"zip": "deinstall ok config-files"}, ["zip"]),
    ]
    for name, states, missing in cases:
        rc, out, calls = run_setup(states)
        queries = [c for c in calls if c.startswith("dpkg-query ")]
        others = [c for c in calls if not c.startswith("dpkg-query ") and not c.startswith("sudo ")]
        problems = []
        if rc != 0:
            problems.append("setup.sh ended with status %d:\n%s" % (rc, out))
        if len(queries) != 1:
            problems.append("%d dpkg-query calls, expected one for every package" % len(queries))
        elif sorted(queries[0].split()[1:]) != sorted(packages):
            problems.append("the dpkg-query call does not ask for the listed packages: %s" % queries[0])
        if not missing:
            if others:
                problems.append("package-manager calls with everything installed: %s" % others)
        else:
            installs = [c for c in others if c.startswith("apt-get ") and " install " in c]
            updates = [c for c in others if c.startswith("apt-get ") and " update" in c]
            if len(updates) != 1 or len(installs) != 1:
                problems.append("expected one update and one install, got %s" % others)
            else:
                asked = [w for w in installs[0].split(" install ", 1)[1].split() if not w.startswith("-")]
                if sorted(asked) != sorted(missing):
                    problems.append("installs %s, expected exactly %s" % (asked, missing))
            unexpected = [c for c in others if c not in installs + updates]
            if unexpected:
                problems.append("other package-manager calls: %s" % unexpected)
        if problems:
            failures.append("%s: %s" % (name, "; ".join(problems)))
        else:
            print("ok: %s (calls: %s)" % (name, calls))
    for f in failures:
        print("FAIL: " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
