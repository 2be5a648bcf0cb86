#pragma once
#include <string>
#include <vector>

namespace vostrel
{
    // One entry of a folder: its name as the system's bytes, and whether it is a folder (a link
    // counts as what it points to).
    struct SFolderEntry
    {
        std::string name;
        bool isFolder;
    };

    // The entries of the folder (a path as the system's bytes, relative to the working folder or
    // absolute), "." and ".." among them, in the engine's file list order: folders first, then by
    // name, byte by byte (bytes above 0x7F before ASCII, as the engine's signed characters sort).
    // Every byte of a name is kept: the engine's list takes a backslash in a name for a path
    // separator ("back\slash.png" became "slash.png"). Empty when the folder cannot be read.
    std::vector<SFolderEntry> listFolder(const std::string& folder);
}
