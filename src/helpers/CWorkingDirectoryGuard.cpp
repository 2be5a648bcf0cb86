#include "helpers/CWorkingDirectoryGuard.h"
#include <IFileSystem.h>

namespace vostrel
{
    CWorkingDirectoryGuard::CWorkingDirectoryGuard(irr::io::IFileSystem* fileSystem) : FileSystem(fileSystem)
    {
        if (FileSystem != nullptr)
            saved = FileSystem->getWorkingDirectory();
    }

    CWorkingDirectoryGuard::~CWorkingDirectoryGuard()
    {
        if (FileSystem != nullptr)
            FileSystem->changeWorkingDirectoryTo(saved);
    }

    bool CWorkingDirectoryGuard::changeTo(const irr::io::path& folder)
    {
        return FileSystem != nullptr && FileSystem->changeWorkingDirectoryTo(folder);
    }
}
