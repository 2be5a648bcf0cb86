#pragma once
#include <string>

namespace vostrel
{
    // Process-wide application strings. main() sets them once, before anything else runs. The
    // name, the folders and the version reach the framework as its application information
    // (helpers/getApplicationInfo.h).
    void setAppName(const std::string& name);
    const std::string& getAppName();

    void setAppFolder(const std::string& folder);
    const std::string& getAppFolder();

    void setAppSubFolder(const std::string& subFolder);
    const std::string& getAppSubFolder();

    void setAppVersion(const std::string& version);
    const std::string& getAppVersion();

    void setDataArchiveName(const std::string& name);
    const std::string& getDataArchiveName();
}
