#pragma once
#include <string>

namespace vostrel
{
    // What the framework knows of the application it runs in, handed down by the application at
    // start-up (getApplicationInfo): the name (the settings file's root element, the window
    // caption), the version (the caption) and the two folder levels of the per-user folder below
    // "VostrelGames".
    struct SApplicationInfo
    {
        std::string name;
        std::string folder;
        std::string subFolder;
        std::string version = "0.0";
    };
}
