#pragma once
#include <string>
#include <vector>

namespace vostrel
{
    // Replaces the file at path with the bytes, or leaves the old file as it was: the bytes go
    // to a temporary file in the same folder, every write is checked, the data is flushed to
    // the disk and the temporary file is renamed over the old one. A failure (full disk, no
    // permission, a kill before the rename) never leaves a cut or empty file at path; it is
    // logged with the path and the system's reason, and failure (when given) gets the logged
    // text. True when the file was replaced.
    bool writeFileAtomically(const std::string& path, const std::vector<char>& bytes, std::wstring* failure = nullptr);
}
