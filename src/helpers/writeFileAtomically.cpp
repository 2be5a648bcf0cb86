/*
 * Writes the bytes to a temporary file beside the target, flushes and closes it, and renames it
 * over the target, so path holds either the old content or the new. The first failing step and its
 * errno are recorded, and the later steps are skipped. On failure the temporary file is removed
 * and one log line names the step.
 */
#include "helpers/writeFileAtomically.h"
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "helpers/Log.h"
#include "helpers/StringHelpers.h"

namespace vostrel
{
    namespace
    {
        void logFailure(const std::string& path, const char* step, int error, std::wstring* failure)
        {
            const std::wstring text = L"Could not write \"" + toWideString(path) + L"\" (" + toWideString(step) +
                                      L": " + toWideString(std::strerror(error)) + L"); the previous file is kept";
            logMessage(text.c_str(), irr::ELL_ERROR);
            if (failure != nullptr)
                *failure = text;
        }
    }

    bool writeFileAtomically(const std::string& path, const std::vector<char>& bytes, std::wstring* failure)
    {
        if (path.empty())
            return false;
        // mkstemp replaces the six X's with a unique suffix in a writable NUL-terminated buffer.
        // Keeping the file in path's folder keeps the rename on one file system.
        std::string pattern = path + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        const int fd = mkstemp(name.data());
        if (fd < 0)
        {
            logFailure(path, "create", errno, failure);
            return false;
        }
        const std::string temporary(name.data());
        // mkstemp makes the file private; settings and replays are ordinary user files.
        fchmod(fd, 0644);

        int error = 0;
        const char* step = nullptr;
        size_t done = 0;
        while (done < bytes.size() && step == nullptr)
        {
            // write may take fewer bytes than asked, so the loop resumes from done. An interrupted
            // call retries. A zero return, which would loop forever, is taken as a full disk.
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
            {
                error = n < 0 ? errno : ENOSPC;
                step = "write";
            }
            else
                done += static_cast<size_t>(n);
        }
        // fsync before the rename keeps the new name from pointing at data not yet on the disk.
        if (step == nullptr && fsync(fd) != 0)
        {
            error = errno;
            step = "flush";
        }
        // The descriptor is closed in every case; a close error is recorded only when nothing
        // failed earlier, so the first cause is the one logged.
        if (::close(fd) != 0 && step == nullptr)
        {
            error = errno;
            step = "close";
        }
        if (step == nullptr && std::rename(temporary.c_str(), path.c_str()) != 0)
        {
            error = errno;
            step = "rename";
        }
        if (step != nullptr)
        {
            ::unlink(temporary.c_str());
            logFailure(path, step, error, failure);
            return false;
        }
        return true;
    }
}
