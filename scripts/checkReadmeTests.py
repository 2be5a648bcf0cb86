#!/usr/bin/env python3
"""Checks the test examples of README.md: each command in its code (the fenced shell blocks and
the inline code) that selects tests must select at least one.

  - `ctest --preset P ...` with its selection (-R, -E, -L, -LE): counted with `ctest -N`;
  - `scripts/stress-ci.sh [options] P...`: its -R for each preset it names ("all" is normal and
    sanitizers), counted the same way;
  - `<test executable> --gtest_filter=F`: counted with --gtest_list_tests.

A command run under tests/support/ownDisplay.sh (an X server of its own) counts as the command.

An example whose preset's build is not configured (or whose executable is not built) is listed as
not checked. Fails when a checked example selects no test, when a count cannot be read, or when
the file holds no example at all.

usage: checkReadmeTests.py [README.md]
"""
import json
import os
import re
import shlex
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# Launchers that run the command after them: the example is that command.
LAUNCHERS = {"ownDisplay.sh"}
CTEST_SELECTION = {"-R", "-E", "-L", "-LE", "--tests-regex", "--exclude-regex", "--label-regex",
                   "--label-exclude"}


def code_of(text):
    """The code of a Markdown text: the lines of its fenced blocks and its inline code spans."""
    pieces = []
    fenced = False
    for line in text.splitlines():
        if line.lstrip().startswith("```"):
            fenced = not fenced
            continue
        if fenced:
            pieces.append(line)
        else:
            pieces.extend(re.findall(r"`([^`]+)`", line))
    return pieces


def commands_of(piece):
    """The simple commands of a shell line (split at &&, || and ;), each as its words, without a
    comment, without leading variable assignments and without a launcher before them."""
    try:
        words = shlex.split(piece, comments=True)
    except ValueError:
        return []
    commands = [[]]
    for word in words:
        if word in ("&&", "||", ";", "|"):
            commands.append([])
        else:
            commands[-1].append(word)
    result = []
    for command in commands:
        while command and (re.match(r"^[A-Za-z_][A-Za-z0-9_]*=", command[0])
                           or os.path.basename(command[0]) in LAUNCHERS):
            command = command[1:]
        if command:
            result.append(command)
    return result


def preset_folders():
    """The build folder of each test preset, from CMakePresets.json."""
    with open(os.path.join(ROOT, "CMakePresets.json")) as f:
        presets = json.load(f)
    configure = {p["name"]: p.get("binaryDir", "").replace("${sourceDir}", ROOT)
                 for p in presets.get("configurePresets", [])}
    return {p["name"]: configure.get(p.get("configurePreset", ""), "") for p in presets.get("testPresets", [])}


def ctest_examples(command):
    """(preset, selection arguments) of a ctest or stress-ci command; empty for other commands."""
    name = os.path.basename(command[0])
    if name == "ctest":
        preset, selection = None, []
        i = 1
        while i < len(command):
            word = command[i]
            if word == "--preset" and i + 1 < len(command):
                preset = command[i + 1]
                i += 1
            elif word.startswith("--preset="):
                preset = word.split("=", 1)[1]
            elif word in CTEST_SELECTION and i + 1 < len(command):
                selection += [word, command[i + 1]]
                i += 1
            i += 1
        return [(preset, selection)] if preset else []
    if name == "stress-ci.sh":
        presets, selection = [], []
        i = 1
        while i < len(command):
            word = command[i]
            if word.startswith("-") and i + 1 < len(command):
                if word == "-R":
                    selection = ["-R", command[i + 1]]
                i += 2
                continue
            presets += ["normal", "sanitizers"] if word == "all" else [word]
            i += 1
        return [(preset, selection) for preset in presets]
    return []


def gtest_example(command):
    """(executable, filter) of a test executable run with --gtest_filter; None otherwise."""
    for word in command[1:]:
        if word.startswith("--gtest_filter="):
            return command[0], word.split("=", 1)[1]
    return None


def count_ctest(preset, selection, folders):
    folder = folders.get(preset)
    if folder is None:
        return None, "no test preset \"%s\"" % preset
    if not os.path.isfile(os.path.join(folder, "CTestTestfile.cmake")):
        return None, "not checked: %s is not configured" % os.path.relpath(folder, ROOT)
    r = subprocess.run(["ctest", "--preset", preset, "-N"] + selection, cwd=ROOT, stdout=subprocess.PIPE,
                       stderr=subprocess.STDOUT, text=True)
    m = re.search(r"Total Tests: (\d+)", r.stdout)
    if r.returncode != 0 or not m:
        lines = r.stdout.strip().splitlines()
        return 0, "ctest cannot list them" + (" (%s)" % lines[-1] if lines else "")
    return int(m.group(1)), ""


def count_gtest(executable, gtest_filter):
    path = os.path.join(ROOT, executable)
    if not os.access(path, os.X_OK):
        return None, "not checked: %s is not built" % executable
    r = subprocess.run([path, "--gtest_list_tests", "--gtest_filter=" + gtest_filter], cwd=ROOT,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if r.returncode != 0:
        return 0, "the executable cannot list its tests"
    return sum(1 for line in r.stdout.splitlines() if line.startswith("  ")), ""


def main():
    readme = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "README.md")
    with open(readme, encoding="utf-8") as f:
        text = f.read()
    folders = preset_folders()
    checked = faults = 0
    seen = set()
    for piece in code_of(text):
        for command in commands_of(piece):
            examples = [("ctest", preset, selection) for preset, selection in ctest_examples(command)]
            gtest = gtest_example(command)
            if gtest:
                examples.append(("gtest",) + gtest)
            for example in examples:
                key = (example[0], example[1], tuple(example[2]) if example[0] == "ctest" else example[2])
                if key in seen:
                    continue
                seen.add(key)
                if example[0] == "ctest":
                    count, why = count_ctest(example[1], example[2], folders)
                    what = "ctest --preset %s %s" % (example[1], " ".join(shlex.quote(w) for w in example[2]))
                else:
                    count, why = count_gtest(example[1], example[2])
                    what = "%s --gtest_filter=%s" % (example[1], shlex.quote(example[2]))
                if count is None and why.startswith("not checked"):
                    print("  %-70s %s" % (what, why))
                    continue
                checked += 1
                if not count:
                    faults += 1
                    print("  %-70s selects no test%s" % (what, ": " + why if why else ""))
                else:
                    print("  %-70s %d test%s" % (what, count, "" if count == 1 else "s"))
    if not seen:
        print("checkReadmeTests: %s holds no test example" % readme)
        return 1
    if faults:
        print("checkReadmeTests: %d of %d examples select no test" % (faults, checked))
        return 1
    print("checkReadmeTests: each of the %d examples checked selects tests" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main())
