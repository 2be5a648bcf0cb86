#pragma once
#include <path.h>

namespace irr
{
    namespace io
    {
        class IFileSystem;
    }
}

namespace vostrel
{
    // Remembers the file system's working directory and changes back to it when it goes out of
    // scope, whatever happened in between. The working directory belongs to the whole process:
    // use it on the main thread only, and only around a listing.
    class CWorkingDirectoryGuard
    {
    public:
        explicit CWorkingDirectoryGuard(irr::io::IFileSystem* newFileSystem);
        ~CWorkingDirectoryGuard();
        CWorkingDirectoryGuard(const CWorkingDirectoryGuard&) = delete;
        CWorkingDirectoryGuard& operator=(const CWorkingDirectoryGuard&) = delete;

        // False when the folder cannot be entered (the working directory is then unchanged).
        bool changeTo(const irr::io::path& folder);
        const irr::io::path& getSaved() const { return saved; }

    private:
        irr::io::IFileSystem* fileSystem;
        irr::io::path saved;
    };
}
