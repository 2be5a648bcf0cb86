/*
 * Finds and deletes leftover temporary files of atomic writes that sit beside a given path. It
 * splits the path into a folder and a "name." prefix, then scans the folder. A file is deleted
 * only if its name is that prefix plus six letters or digits, it is a regular file owned by the
 * effective user, and it was changed strictly before the given time. The program start time is
 * read during static initialisation, so it can serve as that limit.
 */
#include "helpers/removeStaleTemporaryFiles.h"
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstring>
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace
    {
        std::timespec readClock()
        {
            std::timespec now{};
            clock_gettime(CLOCK_REALTIME, &now);
            return now;
        }

        const std::timespec ProgramStartTime = readClock();

        // The six characters mkstemp puts in place of "XXXXXX".
        bool isTemporarySuffix(const std::string& suffix)
        {
            if (suffix.size() != 6)
                return false;
            for (char c : suffix)
                if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
                    return false;
            return true;
        }

        bool isEarlier(const std::timespec& a, const std::timespec& b)
        {
            return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
        }
    }

    const std::timespec& getProgramStartTime() { return ProgramStartTime; }

    int removeStaleTemporaryFiles(const std::string& path, const std::timespec& before)
    {
        const std::size_t slash = path.rfind('/');
        // Example: "cfg/setup.xml" gives folder "cfg" and prefix "setup.xml."; "/setup.xml" gives
        // "/"; "setup.xml" gives ".".
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
        // A path ending in a slash leaves the prefix as just ".", which would match no real
        // temporary file, so nothing is removed.
        if (prefix.size() < 2)
            return 0;
        DIR* listing = opendir(folder.c_str());
        if (listing == nullptr)
            return 0;
        int removed = 0;
        while (const dirent* entry = readdir(listing))
        {
            const std::string name = entry->d_name;
            if (name.compare(0, prefix.size(), prefix) != 0 || !isTemporarySuffix(name.substr(prefix.size())))
                continue;
            const std::string candidate = folder + "/" + name;
            struct stat status;
            // lstat does not follow links, so a link with a temporary name is skipped and its
            // target is never touched.
            if (lstat(candidate.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_uid != geteuid() ||
                !isEarlier(status.st_mtim, before))
                continue;
            // A failed unlink is neither counted nor logged.
            if (::unlink(candidate.c_str()) == 0)
            {
                ++removed;
                const std::wstring text =
                    L"Removed \"" + toWideString(candidate) + L"\", left by a write that did not finish";
                logMessage(text.c_str(), irr::ELL_WARNING);
            }
        }
        closedir(listing);
        return removed;
    }
}
