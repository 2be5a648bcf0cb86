/*
 * Creates uniquely named folders under /tmp that are deleted with their contents on destruction,
 * plus a subclass that also points XDG_DATA_HOME at such a folder for its lifetime. UserDataFolder
 * builds its TempFolder base first, so the folder exists before the variable is set, and it
 * restores the variable before the base removes the folder.
 */
#include "support/TempFolder.h"
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>
#include <unistd.h>

namespace testsupport
{
    TempFolder::TempFolder(const std::string& prefix)
    {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        // mkdtemp replaces the six X's in place; on failure folder stays empty, which the
        // destructor reads as nothing to remove.
        if (mkdtemp(buffer.data()) != nullptr)
            folder = buffer.data();
    }

    TempFolder::~TempFolder()
    {
        if (folder.empty())
            return;
        std::error_code ignored;
        // The error_code overload keeps removal failures from throwing out of the destructor.
        std::filesystem::remove_all(folder, ignored);
    }

    std::string TempFolder::writeFile(const std::string& name, const std::string& bytes) const
    {
        const std::string path = file(name);
        std::ofstream out(path, std::ios::binary);
        // Open and write failures are not reported; the path is returned either way.
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    UserDataFolder::UserDataFolder(const std::string& prefix, const std::string& below)
        : TempFolder(prefix), home(below.empty() ? path() : file(below)), hadPrevious(false)
    {
        const char* old = std::getenv("XDG_DATA_HOME");
        hadPrevious = old != nullptr;
        if (hadPrevious)
            previous = old;
        setenv("XDG_DATA_HOME", home.c_str(), 1);
    }

    UserDataFolder::~UserDataFolder()
    {
        if (hadPrevious)
            setenv("XDG_DATA_HOME", previous.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
    }
}
