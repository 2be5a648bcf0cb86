#pragma once
#include <cstddef>
#include <string>

namespace irr
{
    namespace io
    {
        class IFileSystem;
        class IReadFile;
    }
}

namespace vostrel
{
    // What openStoredFile found at the path.
    enum EStoredFileStatus
    {
        // Read whole into memory.
        ESFS_READ,
        // Nothing at the path.
        ESFS_MISSING,
        // A FIFO, a device, a socket or a folder: not opened for reading (a FIFO would block).
        ESFS_NOT_REGULAR,
        // The system refused to open or read it (no permission, an input/output error).
        ESFS_UNREADABLE,
        // Larger than the caller reads.
        ESFS_TOO_LARGE
    };

    struct SStoredFileResult
    {
        EStoredFileStatus status = ESFS_MISSING;
        // Why, for a log line: "a FIFO", the system's reason, "17000000 bytes"; empty when read.
        std::wstring reason;
    };

    // A regular file is at the path (stat follows links; nothing is opened).
    bool isRegularFile(const std::string& path);

    // A file the program stored (settings, the last game), read into a memory file of the same
    // name. It is opened without blocking and read only when it is a regular file of at most
    // maxSize bytes, so that a FIFO, a device or a socket in its place neither blocks the
    // program nor is read from. Null unless result.status is ESFS_READ; the caller owns the
    // file (drop it).
    irr::io::IReadFile* openStoredFile(irr::io::IFileSystem* fileSystem, const std::string& path, std::size_t maxSize,
                                       SStoredFileResult& result);
}
