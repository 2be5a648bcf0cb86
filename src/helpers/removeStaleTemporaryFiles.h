#pragma once
#include <string>
#include <ctime>

namespace vostrel
{
    // Removes what writes of writeFileAtomically(path, ...) left behind when they were killed
    // before their rename: regular files beside path named as its temporary files are (the
    // file's name, a dot and six letters or digits, "setup.xml.vouJSy"), owned by this user and
    // last changed before `before`. Other files, and temporary files of a write that may still
    // be running (changed at or after `before`), stay. Each removal is logged. Returns the count
    // removed.
    int removeStaleTemporaryFiles(const std::string& path, const std::timespec& before);

    // When this program started (taken while the program loads, before main runs).
    const std::timespec& getProgramStartTime();
}
