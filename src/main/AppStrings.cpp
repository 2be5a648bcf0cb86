#include "main/AppStrings.h"
#include "helpers/getApplicationInfo.h"

namespace vostrel
{
    // The name, the folders and the version are the framework's application information
    // (helpers/getApplicationInfo.h): the setters hand them down, the getters read them back.
    // Only the data archive's name stays here, for the set-up steps.
    namespace
    {
        // A function-local static: usable from static initialisers of other translation units.
        std::string& dataArchiveName()
        {
            static std::string s;
            return s;
        }

        template <typename Change>
        void changeApplicationInfo(Change change)
        {
            SApplicationInfo info = getApplicationInfo();
            change(info);
            setApplicationInfo(info);
        }
    }

    void setAppName(const std::string& name)
    {
        changeApplicationInfo([&](SApplicationInfo& info) { info.name = name; });
    }
    const std::string& getAppName() { return getApplicationInfo().name; }

    void setAppFolder(const std::string& folder)
    {
        changeApplicationInfo([&](SApplicationInfo& info) { info.folder = folder; });
    }
    const std::string& getAppFolder() { return getApplicationInfo().folder; }

    void setAppSubFolder(const std::string& subFolder)
    {
        changeApplicationInfo([&](SApplicationInfo& info) { info.subFolder = subFolder; });
    }
    const std::string& getAppSubFolder() { return getApplicationInfo().subFolder; }

    void setAppVersion(const std::string& version)
    {
        changeApplicationInfo([&](SApplicationInfo& info) { info.version = version; });
    }
    const std::string& getAppVersion() { return getApplicationInfo().version; }

    void setDataArchiveName(const std::string& name) { dataArchiveName() = name; }
    const std::string& getDataArchiveName() { return dataArchiveName(); }
}
