/*
 * Mounts the named data archive as a zip in the engine's file system and logs the outcome. An
 * empty archive name, a missing hub or file system, or a missing file leaves the file system as it
 * was.
 */
#include "main/initFileSystem.h"
#include <IFileSystem.h>
#include "data/IDataHub.h"
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"
#include "main/AppStrings.h"
#include "main/IMainClass.h"

namespace vostrel
{
    void initFileSystem(IMainClass* main)
    {
        const std::string& name = getDataArchiveName();
        // An empty name means the program uses no archive, so nothing is mounted and nothing is
        // logged.
        if (main == nullptr || name.empty())
            return;
        data::IDataHub* hub = main->getDataHub();
        irr::io::IFileSystem* fileSystem = hub != nullptr ? hub->getFileSystem() : nullptr;
        if (fileSystem == nullptr)
            return;
        const std::wstring wideName = toWideString(name);
        // A missing archive is only a warning: the program goes on and reads loose files. For
        // example, with "Drozzle.dat" absent from the working folder, this step logs the warning
        // and returns.
        if (!fileSystem->existFile(name.c_str()))
        {
            const std::wstring text =
                L"initFileSystem: data archive \"" + wideName + L"\" not found in the working folder";
            logMessage(text.c_str(), irr::ELL_WARNING);
            return;
        }
        // The arguments are: ignore case, keep paths, zip type, empty password. Failure here logs
        // an error but does not stop start-up.
        if (fileSystem->addFileArchive(name.c_str(), true, false, irr::io::EFAT_ZIP, ""))
        {
            const std::wstring text = L"Adding file archive \"" + wideName + L"\" to file system";
            logMessage(text.c_str(), irr::ELL_INFORMATION);
        }
        else
        {
            const std::wstring text = L"Attempt to add file archive \"" + wideName + L"\" to file system failed";
            logMessage(text.c_str(), irr::ELL_ERROR);
        }
    }
}
