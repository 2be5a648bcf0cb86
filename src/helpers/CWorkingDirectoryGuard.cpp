/*
 * Saves the working directory on construction and restores it on destruction; with a null file
 * system nothing is saved, restored or changed, and changeTo returns false.
 */
#include "helpers/CWorkingDirectoryGuard.h"
#include <IFileSystem.h>

namespace vostrel
{
    CWorkingDirectoryGuard::CWorkingDirectoryGuard(irr::io::IFileSystem* newFileSystem) : fileSystem(newFileSystem)
    {
        if (fileSystem != nullptr)
            saved = fileSystem->getWorkingDirectory();
    }

    CWorkingDirectoryGuard::~CWorkingDirectoryGuard()
    {
        if (fileSystem != nullptr)
            fileSystem->changeWorkingDirectoryTo(saved);
    }

    bool CWorkingDirectoryGuard::changeTo(const irr::io::path& folder)
    {
        return fileSystem != nullptr && fileSystem->changeWorkingDirectoryTo(folder);
    }
}
