/*
 * Reads a folder with readdir, works out for each entry whether it is a folder, and sorts the
 * list. Folders come first, then names in signed-byte order, so that the list matches the engine's
 * file list.
 */
#include "helpers/listFolder.h"
#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace vostrel
{
    std::vector<SFolderEntry> listFolder(const std::string& folder)
    {
        std::vector<SFolderEntry> entries;
        DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
        if (dir == nullptr)
            return entries;
        const int fd = ::dirfd(dir);
        while (const dirent* entry = ::readdir(dir))
        {
            bool isFolder = entry->d_type == DT_DIR;
            // Some file systems report no type, and a link reports its own type. fstatat with
            // flags 0 follows the link relative to the open folder, so a broken link counts as no
            // folder.
            if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK)
            {
                struct stat info;
                isFolder = ::fstatat(fd, entry->d_name, &info, 0) == 0 && S_ISDIR(info.st_mode);
            }
            entries.push_back({entry->d_name, isFolder});
        }
        ::closedir(dir);
        std::sort(entries.begin(), entries.end(), [](const SFolderEntry& a, const SFolderEntry& b) {
            if (a.isFolder != b.isFolder)
                return a.isFolder;
            // The engine compares its characters as signed bytes.
            return std::lexicographical_compare(
                a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                [](char x, char y) { return static_cast<signed char>(x) < static_cast<signed char>(y); });
        });
        return entries;
    }
}
