#pragma once
#include <string>

namespace testsupport
{
    // A fresh folder "/tmp/<prefix>-XXXXXX", removed with everything in it when the object goes.
    // path() is empty when the folder could not be made (check it with ASSERT_FALSE(...empty())).
    class TempFolder
    {
    public:
        explicit TempFolder(const std::string& prefix = "drozzle-test");
        ~TempFolder();

        TempFolder(const TempFolder&) = delete;
        TempFolder& operator=(const TempFolder&) = delete;

        const std::string& path() const { return folder; }
        // path() + "/" + name.
        std::string file(const std::string& name) const { return folder + "/" + name; }
        // Writes the bytes into a file of the folder and returns its path.
        std::string writeFile(const std::string& name, const std::string& bytes) const;

    private:
        std::string folder;
    };

    // A temporary folder that is the user's data folder ($XDG_DATA_HOME, or the given folder
    // below it) while the object lives; the previous value comes back afterwards.
    class UserDataFolder : public TempFolder
    {
    public:
        explicit UserDataFolder(const std::string& prefix = "drozzle-home", const std::string& below = "");
        ~UserDataFolder();

        // The folder $XDG_DATA_HOME names.
        const std::string& dataHome() const { return home; }

    private:
        std::string home;
        bool hadPrevious;
        std::string previous;
    };
}
