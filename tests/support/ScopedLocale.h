#pragma once
#include <string>
#include <utility>
#include <vector>
#include "support/TempFolder.h"

namespace testsupport
{
    // The user's locale for the object's lifetime: LC_ALL, LC_CTYPE and LANG as given (null:
    // unset), and no compose file of the user's (XCOMPOSEFILE and XDG_CONFIG_HOME unset, HOME a
    // fresh folder). The previous values come back afterwards.
    class ScopedLocale
    {
    public:
        ScopedLocale(const char* all, const char* ctype, const char* lang);
        ~ScopedLocale();

        ScopedLocale(const ScopedLocale&) = delete;
        ScopedLocale& operator=(const ScopedLocale&) = delete;

    private:
        void keep(const char* name, const char* value);

        TempFolder home{"drozzle-locale"};
        // Each variable with whether it was set and its value then.
        std::vector<std::pair<std::string, std::pair<bool, std::string>>> saved;
    };
}
