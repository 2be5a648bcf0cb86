/*
 * Sets the locale and compose-related environment variables for a scope, and puts each back as it
 * was when the object goes, using a list of prior values filled in the constructor.
 */
#include "support/ScopedLocale.h"
#include <cstdlib>

namespace testsupport
{
    ScopedLocale::ScopedLocale(const char* all, const char* ctype, const char* lang)
    {
        keep("LC_ALL", all);
        keep("LC_CTYPE", ctype);
        keep("LANG", lang);
        keep("XCOMPOSEFILE", nullptr);
        keep("XDG_CONFIG_HOME", nullptr);
        // HOME points at the TempFolder member, which already exists when the constructor body
        // runs.
        keep("HOME", home.path().c_str());
    }

    ScopedLocale::~ScopedLocale()
    {
        // Restores in the order the variables were saved; a variable that was unset before is
        // unset again.
        for (const auto& previous : saved)
            if (previous.second.first)
                setenv(previous.first.c_str(), previous.second.second.c_str(), 1);
            else
                unsetenv(previous.first.c_str());
    }

    void ScopedLocale::keep(const char* name, const char* value)
    {
        const char* old = std::getenv(name);
        saved.push_back({name, {old != nullptr, old != nullptr ? old : ""}});
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
}
