#include "main/AppStrings.h"

namespace vostrel
{
    namespace
    {
        // Function-local statics: usable from static initialisers of other translation units.
        std::string& appName()
        {
            static std::string s;
            return s;
        }
        std::string& appFolder()
        {
            static std::string s;
            return s;
        }
        std::string& appSubFolder()
        {
            static std::string s;
            return s;
        }
        std::string& appVersion()
        {
            static std::string s("0.0");
            return s;
        }
        std::string& dataArchiveName()
        {
            static std::string s;
            return s;
        }
    }

    void setAppName(const std::string& name) { appName() = name; }
    const std::string& getAppName() { return appName(); }

    void setAppFolder(const std::string& folder) { appFolder() = folder; }
    const std::string& getAppFolder() { return appFolder(); }

    void setAppSubFolder(const std::string& subFolder) { appSubFolder() = subFolder; }
    const std::string& getAppSubFolder() { return appSubFolder(); }

    void setAppVersion(const std::string& version) { appVersion() = version; }
    const std::string& getAppVersion() { return appVersion(); }

    void setDataArchiveName(const std::string& name) { dataArchiveName() = name; }
    const std::string& getDataArchiveName() { return dataArchiveName(); }
}
